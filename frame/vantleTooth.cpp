/*
 * Gathers stateless helpers that other components call directly: range tests and rounding, yaw
 * turning, random indices, stage and language lookups, and operations on objects and their
 * components. Nearly all work from their arguments and the engine's current services; the one
 * value kept between calls is the cached calsPixel. Public overloads pass to a shared
 * implementation, such as inRange for both number types or the position form of
 * rotateTargetRotate, so a rule is changed in one place. Missing objects are logged and answered
 * with null, false or no action.
 */
#include "frame/vantleTooth.h"

#include "core/Engine.h"
#include "core/Scene.h"
#include "devtools/TestGizmo.h"
#include "frame/GameData.h"
#include "frame/I_Init.h"
#include "frame/UISceneManager.h"
#include "render/Screen.h"
#include "services/Attribution.h"
#include "services/Toast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace qmr {

engine::Vector2 vantleTooth::calsPixel{0, 0};

namespace {

// Degrees in one radian, 180 / pi.
constexpr float radToDeg = 57.29578f;

// Bearing from `from` to `to` about the vertical axis, in (-180, 180].
float yawToward(engine::Vector3 from, engine::Vector3 to) {
    // x comes before z in atan2, so 0 points along +z and 90 along +x. The height difference is
    // ignored, and two equal positions give 0.
    const engine::Vector3 d = to - from;
    return std::atan2(d.x, d.z) * radToDeg;
}

const std::map<engine::SystemLanguage, std::string>& countryCodes() {
    using L = engine::SystemLanguage;
    static const std::map<L, std::string> codes = {
        {L::Afrikaans, "af-ZA"},  {L::Arabic, "ar-SA"},     {L::Basque, "eu-ES"},     {L::Belarusian, "be-BY"},
        {L::Bulgarian, "bg-BG"},  {L::Catalan, "ca-ES"},    {L::Chinese, "zh-CN"},    {L::Czech, "cs-CZ"},
        {L::Danish, "da-DK"},     {L::Dutch, "nl-NL"},      {L::English, "en-US"},    {L::Estonian, "et-EE"},
        {L::Faroese, "fo-FO"},    {L::Finnish, "fi-FI"},    {L::French, "fr-FR"},     {L::German, "de-DE"},
        {L::Greek, "el-GR"},      {L::Hebrew, "he-IL"},     {L::Hungarian, "hu-HU"},  {L::Icelandic, "is-IS"},
        {L::Indonesian, "id-ID"}, {L::Italian, "it-IT"},    {L::Japanese, "ja-JP"},   {L::Korean, "ko-KR"},
        {L::Latvian, "lv-LV"},    {L::Lithuanian, "lt-LT"}, {L::Norwegian, "no-NO"},  {L::Polish, "pl-PL"},
        {L::Portuguese, "pt-PT"}, {L::Romanian, "ro-RO"},   {L::Russian, "ru-RU"},    {L::SerboCroatian, "sr-RS"},
        {L::Slovak, "sk-SK"},     {L::Slovenian, "sl-SI"},  {L::Spanish, "es-ES"},    {L::Swedish, "sv-SE"},
        {L::Thai, "th-TH"},       {L::Turkish, "tr-TR"},    {L::Ukrainian, "uk-UA"},  {L::Vietnamese, "vi-VN"},
        {L::Unknown, "zz-US"},
    };
    return codes;
}

// One set of rules for float and int. A rangeMin of 0 means there is no second bound, so 0 itself
// cannot serve as one. With UP, range 5 and rangeMin 10, the value 7 passes while 5 and 10 fail;
// with UP_AND_EQUAL all three pass.
template <class N> bool inRange(CheckType checkType, N dis, N range, N rangeMin) {
    const bool second = rangeMin != 0;
    switch (checkType) {
    case CheckType::UP: return dis > range && (!second || dis < rangeMin);
    case CheckType::DOWN: return dis < range && (!second || dis > rangeMin);
    case CheckType::EQUAL: return dis == range || (second && dis == rangeMin);
    case CheckType::UP_AND_EQUAL: return dis >= range && (!second || dis <= rangeMin);
    case CheckType::DOWN_AND_EQUAL: return dis <= range && (!second || dis >= rangeMin);
    }
    return false;
}

/// A rounding unit as designers wrote it: steps / scale, with scale a power of ten, the fewest
/// decimals that give the float back (0.1f is 1 / 10). A unit without such a short form is itself.
struct DecimalUnit {
    double steps;
    double scale;
};

// Tries one more decimal each round until the quotient gives back the same float. For 0.25 the
// scales 1 and 10 fail and 100 gives 25 / 100. The test for steps above 0 rejects scales at which
// the unit itself rounds to nothing, which would later mean a division by zero.
DecimalUnit decimalUnitOf(float unit) {
    double scale = 1;
    for (int decimals = 0; decimals <= 15; ++decimals, scale *= 10) {
        const double steps = std::nearbyint(static_cast<double>(unit) * scale);
        if (steps > 0 && static_cast<float>(steps / scale) == unit) return {steps, scale};
    }
    return {static_cast<double>(unit), 1};
}

/// a / b with the IEEE answers for a zero divisor (infinity, or NaN for 0/0), spelled out so the
/// sanitizer build does not stop at the division.
float ieeeDivide(float a, float b) {
    if (b != 0) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
    // Compares sign bits rather than values, so a negative zero counts: 1 / -0 is negative
    // infinity.
    return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<float>::infinity()
                                               : std::numeric_limits<float>::infinity();
}

} // namespace

// ---- numbers ----

float vantleTooth::absFloat(float value) { return value < 0 ? -value : value; }

int vantleTooth::directionFloat(float value) {
    if (value == 0) return 0;
    return value > 0 ? 1 : -1;
}

float vantleTooth::ratio(float value, float baseValue) { return ieeeDivide(value, baseValue); }

// The bounds may come in either order. Only their distance is used and value is not shifted by
// startValue: ratio(5, 10, 20) is 5 / 10 = 0.5.
float vantleTooth::ratio(float value, float startValue, float endValue) {
    return ieeeDivide(value, startValue > endValue ? startValue - endValue : endValue - startValue);
}

float vantleTooth::roundingOff(float value, float unit) {
    if (value == 0) return 0;
    // Written as a negation so that a NaN unit, for which every comparison is false, also ends
    // here.
    if (!(unit > 0)) {
        // Infinity would travel on into positions; the value as it stands is the safer answer.
        engine::log::info("반올림 기준값이 0보다 작을수 없습니다.");
        return value;
    }
    // In float, 0.1 is a little more than a tenth, so 1.0 / 0.1 leaves a remainder of almost a
    // whole unit and rounds up to 1.1. Counting in the unit's decimal steps in double keeps every
    // value on the grid where it is, and a value within float error of a half is a half.
    const DecimalUnit grid = decimalUnitOf(unit);
    // x is the value counted in units. For 1.26 and a unit of 0.1 it is 1.26 * 10 / 1 = 12.6; the
    // whole part 12 goes up to 13 because 0.6 is past a half, and 13 * 1 / 10 gives 1.3.
    const double x = static_cast<double>(value) * grid.scale / grid.steps;
    double q = std::trunc(x);
    const double fraction = std::abs(x - q);
    // Float error grows with the size of the number, so the tolerance does too: about 0.0000015 at
    // x = 12.5. The cap keeps the rounding threshold at 0.75 or below for very large counts.
    const double tolerance = std::min(0.25, std::abs(x) * std::numeric_limits<float>::epsilon());
    if (fraction > 0.5 + tolerance) q += x > 0 ? 1 : -1;  // exact halves stay toward zero
    // A small negative value truncates to -0; this returns a plain 0 instead.
    if (q == 0) return 0.0f;
    return static_cast<float>(q * grid.steps / grid.scale);
}

float vantleTooth::checkRange(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float vantleTooth::MinMaxRange(float min, float max, float value) { return checkRange(value, min, max); }

bool vantleTooth::checkRange(CheckType checkType, float dis, float range, float rangeMin) {
    return inRange(checkType, dis, range, rangeMin);
}

bool vantleTooth::checkRange(CheckType checkType, int dis, int range, int rangeMin) {
    return inRange(checkType, dis, range, rangeMin);
}

// 270 becomes -90 and 180 becomes -180. One subtraction is enough for angles below 540; 540 itself
// still comes out as 180.
float vantleTooth::Angle180(float angle) { return angle < 180 ? angle : angle - 360; }

// ---- vectors and turns ----

engine::Vector3 vantleTooth::distanceXZ(engine::Vector3 vector) { return {vector.x, 0, vector.z}; }

void vantleTooth::lookAtTarget(engine::Transform* rotateTarget, engine::Transform* lookTarget) {
    if (!rotateTarget || !lookTarget) {
        engine::log::error("lookAtTarget needs a transform to turn and one to look at");
        return;
    }
    // All three angles are read and written back so that only the yaw changes.
    engine::Vector3 e = rotateTarget->eulerAngles();
    e.y = yawToward(rotateTarget->position(), lookTarget->position());
    rotateTarget->setEulerAngles(e);
}

bool vantleTooth::rotateTargetRotate(engine::Transform* look, engine::Transform* rotate, float rotateSpeedReal) {
    if (!look) {
        engine::log::error("rotateTargetRotate needs a transform to turn toward");
        return false;
    }
    return rotateTargetRotate(look->position(), rotate, rotateSpeedReal);
}

// Called once per frame until it returns false. The bearing is worked out again on each call, so a
// moving target is followed.
bool vantleTooth::rotateTargetRotate(engine::Vector3 look, engine::Transform* rotate, float rotateSpeedReal) {
    if (!rotate) {
        engine::log::error("rotateTargetRotate needs a transform to turn");
        return false;
    }
    const float a = yawToward(rotate->position(), look);
    const float y = rotate->eulerAngles().y;
    // Already facing the target: returns before anything is written, so pitch and roll are left
    // alone in this case.
    if (y == a) return false;
    // Takes the shorter way round. From yaw 350 to bearing 10 the difference is -340, which
    // becomes 20, so the turn goes 20 degrees forward instead of 340 back.
    float b = a - y;
    if (b < -180) b += 360;
    if (b > 180) b -= 360;
    const float s = rotateSpeedReal * engine::Engine::current().time().deltaTime();
    // The last step lands on the bearing instead of passing it: with 3 degrees left and a step of
    // 5, it turns 3 and reports that it is done. Without this the object would swing back and
    // forth around the target.
    if (absFloat(s) > absFloat(b)) {
        rotate->setEulerAngles({0, y + b, 0});
        return false;
    }
    rotate->setEulerAngles({0, y + (b < 0 ? -s : s), 0});
    return true;
}

// ---- random ----

int vantleTooth::RandomIndex(int length) {
    engine::Random& random = engine::Engine::current().random();
    // The first draw widens the range of the second, and the result is folded back by the modulo.
    // For length 5 and n = 3 the second range ends at 15, and a draw of 12 gives index 2. When n
    // is 0 the range is empty and the index is 0, which is why 0 comes out more often.
    const int n = random.range(0, 10);
    // The product stays in range for any length the engine's random source can take.
    const int64_t span = static_cast<int64_t>(n) * length;
    const int r = random.range(0, static_cast<int>(std::min<int64_t>(span, std::numeric_limits<int>::max())));
    // The test for length 0 also keeps the modulo below from dividing by zero.
    if (r < length || length == 0) return r;  // r is 0 for an empty range
    return r % length;
}

// ---- stages ----

std::string vantleTooth::getStageName(StageNum stageNumber) {
    // A stage and its Real_ counterpart share one name, so state saved in one is found from the
    // other. Changing a string here cuts the link to what was saved under the old one.
    switch (stageNumber) {
    case StageNum::TEMPLE: return "TEMPLE";
    case StageNum::MUSEUM: return "MUSEUM";
    case StageNum::JUNGLE: return "JUNGLE";
    case StageNum::PYRAMID:
    case StageNum::Real_PYRAMID: return "PYRAMID";
    case StageNum::DESERT:
    case StageNum::Real_DESERT: return "DESERT";
    case StageNum::HOME:
    case StageNum::Real_HOME: return "HOME";
    case StageNum::NIGHTMARE:
    case StageNum::Real_NIGHTMARE: return "NIGHTMARE";
    case StageNum::CHRISTMAS: return "CHRISTMAS";
    default: return "None";
    }
}

// Real_ values fall through to the default, so applying this twice gives the same result as once.
StageNum vantleTooth::getRealStageNum(StageNum stageNumber) {
    switch (stageNumber) {
    case StageNum::PYRAMID: return StageNum::Real_PYRAMID;
    case StageNum::DESERT: return StageNum::Real_DESERT;
    case StageNum::HOME: return StageNum::Real_HOME;
    case StageNum::NIGHTMARE: return StageNum::Real_NIGHTMARE;
    default: return stageNumber;
    }
}

// ---- languages ----

std::string vantleTooth::ToCountryCode(engine::SystemLanguage language) {
    const auto& codes = countryCodes();
    const auto it = codes.find(language);
    // The fallback uses at, which throws if the key is absent, so the Unknown entry has to stay in
    // the table.
    return it != codes.end() ? it->second : codes.at(engine::SystemLanguage::Unknown);
}

void vantleTooth::ToCountryCodeSetLanguage(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    // English stands for each language the switch does not name.
    Language code = Language::ENG;
    switch (language) {
    case L::Chinese:
    case L::ChineseSimplified: code = Language::CHI_1; break;
    case L::ChineseTraditional: code = Language::CHI_2; break;
    case L::Japanese: code = Language::JPN; break;
    case L::Korean: code = Language::KOR; break;
    default: break;
    }
    UISceneManager* hub = UISceneManager::instens.get();
    // Either the hub or its data may be missing, and the message below tells which. In both cases
    // the language stays as it was.
    GameData* data = hub ? hub->gameData.get() : nullptr;
    if (!data) {
        engine::log::error("The language from the system language is not set: {}",
                           hub ? hub->name() + " has no UISceneManager.gameData" : "there is no UISceneManager");
        return;
    }
    data->changeLanguage(static_cast<int>(code));
}

// ---- screen ----

engine::Vector2 vantleTooth::screenPoint(engine::Vector2 clickPos) {
    const engine::Screen& screen = engine::Screen::current();
    // On a screen 1600 wide, an x of 400 gives 0.25. Positions outside the screen are not clamped.
    return {clickPos.x / static_cast<float>(screen.width()), clickPos.y / static_cast<float>(screen.height())};
}

engine::Vector2 vantleTooth::CalsPixel() {
    // (0, 0) marks the value as not yet computed. A 1600 by 900 screen gives (1, 1) and an 800 by
    // 450 one gives (1.5, 1.5); a later resize does not change the kept value.
    if (calsPixel.x == 0 && calsPixel.y == 0) {
        const engine::Screen& screen = engine::Screen::current();
        calsPixel = {2 - static_cast<float>(screen.width()) / 1600, 2 - static_cast<float>(screen.height()) / 900};
    }
    return calsPixel;
}

// ---- objects ----

void vantleTooth::initCall(engine::GameObject* target) {
    if (!target) {
        engine::log::error("initCall needs an object to initialise");
        return;
    }
    std::vector<I_Init*> found;
    // The list is complete before the first init runs, so components that an init adds are not
    // called in this pass.
    getChildsComponent(target->transform(), found);
    // Held as references: an init may destroy a component that comes later in the list.
    std::vector<engine::Ref<I_Init>> inits(found.begin(), found.end());
    for (const engine::Ref<I_Init>& i : inits)
        if (I_Init* init = i.get()) init->init();
}

engine::Component* vantleTooth::copyComponent(const engine::Component& original, engine::GameObject& destination) {
    const engine::TypeInfo& type = original.type();
    // Checked before anything is added, so a class that cannot be made leaves the destination
    // untouched.
    if (!type.create) {
        engine::log::error("{}: {} cannot be copied: the class cannot be added to an object", original.name(), type.name);
        return nullptr;
    }
    engine::Component* copy = destination.addComponent(type);
    if (!copy) return nullptr;  // logged by addComponent

    // Every value goes through scene data; objects and assets write as tokens that read back as
    // themselves, so references are shared with the original.
    std::vector<const engine::GameObject*> objects;
    std::vector<const engine::Object*> assets;
    engine::WriteContext write;
    // Designer fields only: play state (registrations, counters, "has run" flags) would make the
    // copy behave as if it had run already.
    write.designerOnly = true;
    // The token is the position in the list: the third object written becomes "@2". An object met
    // twice gets two tokens that both lead back to it. Assets are numbered in their own list, so
    // "@0" can stand for one object and one asset at the same time.
    write.idOf = [&](const engine::GameObject& g) {
        objects.push_back(&g);
        return "@" + std::to_string(objects.size() - 1);
    };
    write.assetPathOf = [&](const engine::Object& a) {
        assets.push_back(&a);
        return "@" + std::to_string(assets.size() - 1);
    };
    // Turns a token back into its position. The count itself is the answer for a token that is
    // malformed or out of range, so callers test for k below the size.
    auto indexOf = [](const std::string& token, size_t count) {
        if (token.size() < 2 || token[0] != '@') return count;
        const size_t k = std::strtoul(token.c_str() + 1, nullptr, 10);
        return k < count ? k : count;
    };
    std::vector<std::string> errors;
    engine::ReadContext read;
    read.file = "CopyComponent";
    read.objectName = destination.name();
    read.component = type.name;
    read.errors = &errors;
    read.resolveObject = [&](const std::string& id) -> engine::GameObject* {
        // The writer hands out const references while the reader needs mutable pointers. The cast
        // bridges the two, and the object itself is not modified here.
        const size_t k = indexOf(id, objects.size());
        return k < objects.size() ? const_cast<engine::GameObject*>(objects[k]) : nullptr;
    };
    read.resolveAsset = [&](const std::string& token, std::string& why) -> engine::Object* {
        const size_t k = indexOf(token, assets.size());
        if (k < assets.size()) return const_cast<engine::Object*>(assets[k]);
        why = "asset " + token + " is unknown";
        return nullptr;
    };
    const void* from = type.self(const_cast<engine::Component*>(&original));
    void* to = type.self(copy);
    // Each field is written from the original and read into the copy at once, so the token lists
    // only have to live as long as this call.
    for (const engine::FieldInfo& f : type.fields) {
        // designerOnly governs what is written inside a value; this skips fields that are play
        // state as a whole.
        if (f.playState) continue;
        read.pushField(f.name);
        f.read(to, f.write(from, write), read);
        read.popField();
    }
    // A field that fails to read does not undo the copy: the errors are logged and the component
    // is returned with what could be set.
    for (const std::string& e : errors) engine::log::error("{}", e);
    return copy;
}

TestGizmo* vantleTooth::newGizmo() {
    engine::Scene* scene = engine::Engine::current().scenes().activeScene();
    if (!scene) {
        engine::log::error("newGizmo: there is no active scene to put the marker in");
        return nullptr;
    }
    return &scene->createObject("Gizmo").addComponent<TestGizmo>();
}

// Puts the marker on an object that already exists, so unlike newGizmo it needs no active scene.
TestGizmo* vantleTooth::setGizmo(engine::Transform* target) {
    if (!target) {
        engine::log::error("setGizmo needs a transform to mark");
        return nullptr;
    }
    return &target->gameObject().addComponent<TestGizmo>();
}

// ---- services ----

void vantleTooth::ShowToast(const std::string& msg) { engine::Toast::current().show(msg); }

void vantleTooth::adJustEvent(const std::string& eventName) { engine::Attribution::current().trackEvent(eventName); }

} // namespace qmr
