// The values the dialogs mark as making the load run away: every number of the persisted table
// and both load fields when not finite, named by the key the dialogs show.
#include "config_ui/runaway_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "params/crane_parameters.h"
#include "params/persisted_parameters.h"

namespace {

TEST(RunawayValues, EveryNumberThatIsNotFiniteIsNamedAlone) {
    ASSERT_TRUE(ValuesThatRunAway(DefaultCraneParameters()).empty());
    struct Field {
        std::string name;
        double CraneParameters::*field;
    };
    std::vector<Field> fields{{"Mass", &CraneParameters::loadMass},
                              {"CG_Z", &CraneParameters::loadCgZ}};
    for (const PersistedParameter& parameter : kPersistedParameters) {
        if (parameter.number)
            fields.push_back({parameter.key, parameter.number});
    }
    ASSERT_EQ(fields.size(), 22u);
    for (const Field& f : fields) {
        for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            CraneParameters p = DefaultCraneParameters();
            p.*f.field = odd;
            EXPECT_EQ(DescribeRunaway(ValuesThatRunAway(p)), f.name + " is not a finite number")
                << f.name << " = " << odd;
        }
    }
}

TEST(RunawayValues, UnstableNumbersAreNamedWithTheirReasonInOrder) {
    CraneParameters p = DefaultCraneParameters();
    p.ks = 0.0;
    p.ds = -1.0;
    p.loadMass = 650.0;
    p.txMax = -std::numeric_limits<double>::infinity();
    // Choices outside their list are passed on unchanged and run nothing away.
    p.skew = -7;
    const std::vector<RunawayValue> values = ValuesThatRunAway(p);
    EXPECT_EQ(DescribeRunaway(values),
              "TXMAX is not a finite number; KS is zero or below; DS is "
              "zero or below; Mass is below 651 kg");
    EXPECT_TRUE(Names(values, "DS"));
    EXPECT_FALSE(Names(values, "Skew"));
}

}  // namespace
