// Shared pieces of the dialog tests: a settings file of the test's own as the current store, the
// parameter set at its defaults, and operator actions.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "params/crane_parameters.h"
#include "params/qsettings_store.h"

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("harbex.ini")).toStdString();
        store_ = std::make_unique<QSettingsStore>(path_);
        LoadCraneParameters(*store_);  // an empty file: every default
        theCraneParameters.loadMass = 25000.0;
        theCraneParameters.loadCgZ = 0.0;
        SetCurrentSettingsStore(store_.get());
    }

    void TearDown() override { SetCurrentSettingsStore(nullptr); }

    // section -> key -> text, as the settings file holds them after the store has written it.
    std::map<std::string, std::map<std::string, std::string>> FileValues() {
        store_->Flush();
        std::map<std::string, std::map<std::string, std::string>> values;
        QFile file(QString::fromStdString(path_));
        if (!file.open(QIODevice::ReadOnly)) {
            return values;
        }
        std::string section;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith('[') && line.endsWith(']')) {
                section =
                    QByteArray::fromPercentEncoding(line.mid(1, line.size() - 2)).toStdString();
            } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
                values[section][line.left(eq).trimmed().toStdString()] =
                    line.mid(eq + 1).trimmed().toStdString();
            }
        }
        return values;
    }

    QTemporaryDir folder_;
    std::string path_;
    std::unique_ptr<QSettingsStore> store_;
};

// Every field of the parameter set, for "nothing changed" checks.
inline std::vector<double> Snapshot() {
    const CraneParameters& p = theCraneParameters;
    return {p.wxAccel,
            p.wxVeloc,
            p.wxMax,
            p.wxMin,
            p.txAccel,
            p.txVeloc,
            p.txMax,
            p.txMin,
            p.clAccel,
            p.clVeloc,
            p.clMax,
            p.clMin,
            p.a12,
            p.a23,
            p.a14,
            p.c12,
            p.c23,
            p.c14,
            p.ks,
            p.ds,
            double(p.skew),
            double(p.sway),
            double(p.swing),
            double(p.skewMode),
            double(p.swayMode),
            double(p.swingMode),
            p.loadMass,
            p.loadCgZ};
}

// A mouse click on the box's indicator, as the operator clicks it.
inline void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Selects the field's whole text so that the next key typed replaces it.
inline void SelectAll(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

// Switches the default locale and the C library's to German (decimal comma) for one test.
class GermanDesktop {
public:
    GermanDesktop() : previous_(std::setlocale(LC_ALL, nullptr)) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            std::setlocale(LC_ALL, "de_DE.utf8");
        }
    }
    ~GermanDesktop() {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, previous_.c_str());
    }

private:
    std::string previous_;
};
