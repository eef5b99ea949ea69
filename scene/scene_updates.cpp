// The per-step updates of the crane's named scene nodes.
#include <cmath>

#include "params/crane_parameters.h"
#include "scene/scene_manager.h"

namespace {

// The names of the nodes and fields, made once: building them anew for every send cost half of
// the sends.
constexpr com::StaticBstr kContainer("Container");
constexpr com::StaticBstr kMaster("Master");
constexpr com::StaticBstr kChase("Chase");
constexpr com::StaticBstr kTrolley("Trolley");
constexpr com::StaticBstr kWagon1("Wagon1");
constexpr com::StaticBstr kWagon2("Wagon2");
constexpr com::StaticBstr kCable1("Cable1");
constexpr com::StaticBstr kCable2("Cable2");
constexpr com::StaticBstr kCable3("Cable3");
constexpr com::StaticBstr kCable4("Cable4");
constexpr com::StaticBstr kTranslation("translation");
constexpr com::StaticBstr kRotationField("rotation");
constexpr com::StaticBstr kPosition("position");
constexpr com::StaticBstr kScale("scale");

// One field of a node and the value it receives; the IID names the eventIn type for errors.
struct FieldSend {
    // The pointers are borrowed: the value arrays are locals of the calling update, so a FieldSend
    // is good only while that update runs.
    com::BSTR field;
    const float* value;
    const com::IID& eventInIid;
};

// Looks the node up, sends each field that it has, and releases everything it looked up.
template <std::size_t N>
void SendToNode(vrml::IVrmlExBrowser* browser, com::BSTR defName, const FieldSend (&fields)[N]) {
    // Owns the looked-up node, so its reference is given back on every way out, including when
    // CheckResult raises further down.
    com::ComPtr<vrml::IVrmlExNode> node;
    {
        // The result goes into a plain pointer first and is handed to the owner only after the
        // status check, so a failed lookup leaves nothing to release.
        vrml::IVrmlExNode* found = nullptr;
        com::CheckResult(browser->LookUpNode(defName, &found), vrml::IID_IVrmlExBrowser);
        *node.out() = found;
    }
    // A successful lookup can still yield null, for a world without that DEF name; the node is
    // then skipped without an error.
    if (!node)
        return;
    for (const FieldSend& send : fields) {
        com::ComPtr<vrml::IVrmlExEventIn> eventIn;
        {
            vrml::IVrmlExEventIn* found = nullptr;
            com::CheckResult(node->LookUpEventIn(send.field, &found), vrml::IID_IVrmlExNode);
            *eventIn.out() = found;
        }
        if (!eventIn)
            continue;
        // A failure raises com_error at once: fields sent earlier keep their new values, later
        // ones are not sent, and both owners release during unwinding.
        com::CheckResult(eventIn->SendValue(send.value), send.eventInIid);
    }
}

// Binding a reference does not read the identifier, so it does not matter which of the two is
// initialised first.
const com::IID& kVec3f = vrml::IID_IVrmlExEventInSFVec3f;
const com::IID& kRotation = vrml::IID_IVrmlExEventInSFRotation;

}  // namespace

void CEAISampleManager::UpdateContainer(const math::axis_angle& orientation,
                                        math::matrixT loadPosition, math::matrixT cgOffset) {
    if (!m_browser)
        return;
    float translation[3];
    // Rows 0 to 2 of column 0 hold x, y and z. A load at x = 5 with an offset of 1 places the
    // container at x = 6.
    for (std::uint32_t r = 0; r < 3; ++r)
        translation[r] = static_cast<float>(loadPosition.at(r, 0) + cgOffset.at(r, 0));
    const float rotation[4] = {orientation.x, orientation.y, orientation.z, orientation.angle};

    const FieldSend container[] = {{kTranslation.get(), translation, kVec3f},
                                   {kRotationField.get(), rotation, kRotation}};
    SendToNode(m_browser, kContainer.get(), container);
}

void CEAISampleManager::UpdateTrolley(float trolleyPos, float wagonPos, float wagonShift) {
    if (!m_browser)
        return;
    // Only x follows the trolley for both of these positions; y and z stay constant.
    const float master[3] = {trolleyPos, 0.0f, 100.0f};
    const float chase[3] = {trolleyPos, -200.0f, 30.0f};
    const float trolley[3] = {trolleyPos, 0.0f, 0.0f};
    // The wagons mirror each other in x and share the shift in y: wagonPos 3 and wagonShift 0.5
    // give (3, 0.5, 0) and (-3, 0.5, 0). The trolley position is not added here, whereas
    // UpdateCables adds it to the wagon position.
    const float wagon1[3] = {wagonPos, wagonShift, 0.0f};
    const float wagon2[3] = {-wagonPos, wagonShift, 0.0f};

    const FieldSend masterSends[] = {{kPosition.get(), master, kVec3f}};
    const FieldSend chaseSends[] = {{kPosition.get(), chase, kVec3f}};
    const FieldSend trolleySends[] = {{kTranslation.get(), trolley, kVec3f}};
    const FieldSend wagon1Sends[] = {{kTranslation.get(), wagon1, kVec3f}};
    const FieldSend wagon2Sends[] = {{kTranslation.get(), wagon2, kVec3f}};
    SendToNode(m_browser, kMaster.get(), masterSends);
    SendToNode(m_browser, kChase.get(), chaseSends);
    SendToNode(m_browser, kTrolley.get(), trolleySends);
    SendToNode(m_browser, kWagon1.get(), wagon1Sends);
    SendToNode(m_browser, kWagon2.get(), wagon2Sends);
}

void CEAISampleManager::UpdateCables(const CraneParameters& cabling, float trolleyPos,
                                     float wagonPos, math::matrixT loadPoints, float wagonShift) {
    if (!m_browser)
        return;
    // The index of a name is also the column of its load point and the case of its upper end
    // below, so all three must keep the same order.
    const com::BSTR kCableNames[4] = {kCable1.get(), kCable2.get(), kCable3.get(), kCable4.get()};
    const double trolley = trolleyPos;
    const double wagon = wagonPos;
    const double shift = wagonShift;
    const double upperZ = kAnchorHeight;

    // With trolley 10, wagon 3, shift 0, a12 = 2, a14 = 4 and a23 = 6, the upper ends of cables 1
    // to 4 lie at (12, -2), (14, -3), (8, 3) and (6, 2).
    for (std::uint32_t c = 0; c < 4; ++c) {
        // Upper end: cables 1 and 2 hang from wagon 1, cables 3 and 4 from wagon 2.
        double upperX = 0.0;
        double upperY = 0.0;
        switch (c) {
        case 0:
            upperX = trolley + wagon - 0.5 * cabling.a12;
            upperY = shift - 0.5 * cabling.a14;
            break;
        case 1:
            upperX = trolley + wagon + 0.5 * cabling.a12;
            upperY = shift - 0.5 * cabling.a23;
            break;
        case 2:
            upperX = trolley - wagon + 0.5 * cabling.a12;
            upperY = shift + 0.5 * cabling.a23;
            break;
        default:
            upperX = trolley - wagon - 0.5 * cabling.a12;
            upperY = shift + 0.5 * cabling.a14;
            break;
        }
        // The vector d runs from the load point up to the anchor, so dz is positive while the load
        // hangs below the anchor height.
        const float dx = static_cast<float>(upperX - loadPoints.at(0, c));
        const float dy = static_cast<float>(upperY - loadPoints.at(1, c));
        const float dz = static_cast<float>(upperZ - loadPoints.at(2, c));

        // The squares and sums are taken in double; only each sum and each root is rounded to
        // a float.
        const double x = dx;
        const double y = dy;
        const double z = dz;
        const float horizontalSquare = static_cast<float>(x * x + y * y);
        const float h = static_cast<float>(std::sqrt(static_cast<double>(horizontalSquare)));
        // The tilt from +z comes from atan2, which needs no division: a vertical cable gives 0 and
        // a level one a quarter turn. For d = (3, 4, 5), h is 5 and the angle about 0.785.
        const float a = static_cast<float>(std::atan2(static_cast<double>(h), z));
        const float lengthSquare = static_cast<float>(z * z + (x * x + y * y));
        const float l = static_cast<float>(std::sqrt(static_cast<double>(lengthSquare)));
        // Continuing with d = (3, 4, 5), the squared length is 50, l is about 7.071 and s about
        // 6.321.
        const float s = static_cast<float>(l - 0.75);

        const float scale[3] = {s, s, s};
        // Axis = local +z cross d, not normalised; the angle carries +z onto d.
        const float rotation[4] = {-dy, dx, 0.0f, a};
        const FieldSend cable[] = {{kScale.get(), scale, kVec3f},
                                   {kRotationField.get(), rotation, kRotation}};
        SendToNode(m_browser, kCableNames[c], cable);
    }
}
