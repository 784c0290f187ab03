/*
 * Shows table rows and plain strings in a text widget, with the font and size of the saved
 * language. The language-bound setText overloads call prepared(), whose fontChange() reads the
 * saved language and updates the widget, and then take the matching column of the row. That order
 * is required, because the column is chosen by rememberLanguage, which all instances share and
 * fontChange() refreshes. Each widget notes in thisFontStyle which language its font was last set
 * for. The overload with a language argument shows a preview and leaves the shared language alone.
 */
#include "frame/TextLocalizing.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "frame/GameData.h"
#include "frame/UISceneManager.h"
#include "reflect/Describer.h"

namespace qmr {

// Shared by all widgets. None matches no language a text is shown in, so the next fontChange()
// with a real saved language picks the font anew.
Language TextLocalizing::rememberLanguage = Language::None;

namespace {

const char* nameOf(Language language) { return engine::enumName(language, "an unknown language"); }

// The row's column for the language the texts were just brought to; "" for a null row.
template <class Row> void showColumn(engine::Text* widget, const Row* row) {
    // Callers pass prepared() as the argument, so rememberLanguage is already up to date when this
    // body reads it.
    if (widget) widget->text = row ? row->column(TextLocalizing::rememberLanguage) : std::string();
}

// Both ends count. The test relies on the codes between KOR and Rus belonging to languages.
bool isGameLanguage(Language language) {
    const int code = static_cast<int>(language);
    return code >= static_cast<int>(Language::KOR) && code <= static_cast<int>(Language::Rus);
}

} // namespace

// ---- life cycle ----

void TextLocalizing::awake() { init(); }

// Catches up with a language changed while the object was disabled. Font and size follow here; the
// words stay until the next setText.
void TextLocalizing::onEnable() { fontChange(); }

void TextLocalizing::init() {
    if (isInit) return;
    // Set before the search, so a missing component is reported once and not on every later call.
    isInit = true;
    if (!myText) myText = gameObject().getComponent<engine::Text>();
    if (!myText) {
        engine::log::error("텍스트 컴포넌트가 없습니다");
        return;
    }
    // Taken before fontChange() can overwrite the widget's size; a size set in the data wins.
    if (defualtSize <= 0) defualtSize = myText->fontSize;
}

// ---- fonts ----

Language TextLocalizing::fontKeyOf(Language language) {
    // The first five have a font entry each, and the next six share the one stored under None: Fra
    // looks up None. The value None itself falls to the default and looks up ENG.
    switch (language) {
    case Language::KOR:
    case Language::ENG:
    case Language::CHI_1:
    case Language::CHI_2:
    case Language::JPN: return language;
    case Language::Fra:
    case Language::Ger:
    case Language::Spa_AR:
    case Language::Por_BR:
    case Language::Tha:
    case Language::Rus: return Language::None;
    default: return Language::ENG;
    }
}

Language TextLocalizing::savedLanguage() {
    UISceneManager* hub = UISceneManager::instens.get();
    GameData* data = hub ? hub->GameDataManager() : nullptr;
    if (!data) {
        engine::log::warning("TextLocalizing: there is no hub with progress and settings; texts show English");
        return Language::ENG;
    }
    return data->LanguageCode;
}

// Null means that the caller keeps the widget's current font.
engine::Font* TextLocalizing::fontFor(Language language) const {
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) {
        engine::log::warning("{}: there is no hub with a font table; the font is left as it is", name());
        return nullptr;
    }
    const Language key = fontKeyOf(language);
    // An entry can exist and still hold no font, so both are tested before falling back to ENG.
    if (const engine::Ref<engine::Font>* font = hub->fonts.find(key); font && *font) return font->get();
    engine::log::warning("{}: the hub's font table has no font for {}; the ENG font is used", name(), nameOf(key));
    if (const engine::Ref<engine::Font>* font = hub->fonts.find(Language::ENG); font && *font) return font->get();
    engine::log::warning("{}: the hub's font table has no ENG font either; the font is left as it is", name());
    return nullptr;
}

void TextLocalizing::fontChange() {
    if (!myText || !isInit) {
        engine::log::info("폰트 확인중 초기화 안된상태");
        init();
        if (!myText) return;
    }
    const Language saved = savedLanguage();
    // The second test serves the other widgets. When the language goes from ENG to KOR, the first
    // widget sets rememberLanguage to KOR; the next finds it equal to the saved one, but its own
    // thisFontStyle is still ENG, so it changes its font too.
    if (rememberLanguage != saved || thisFontStyle != rememberLanguage) {
        rememberLanguage = saved;
        // Noted even if no font is found, so the lookup and its warnings are not repeated for
        // every text.
        thisFontStyle = saved;
        if (engine::Font* font = fontFor(saved)) myText->font = font;
    }
    // Runs even when the language is unchanged, which undoes a size left by a preview or by an
    // explicit setText.
    const int* size = fontSize.find(rememberLanguage);
    myText->fontSize = size ? *size : defualtSize;
}

void TextLocalizing::fontChange(Language tempLanguage) {
    if (!myText || !isInit) {
        engine::log::info("폰트 확인중 초기화 안된상태");
        init();
        if (!myText) return;
    }
    if (fontSize.empty() && defualtSize > 0) myText->fontSize = defualtSize;
    if (tempLanguage == thisFontStyle) return;
    // Differs from rememberLanguage during a preview of another language, and that makes the next
    // fontChange() restore the saved language's font.
    thisFontStyle = tempLanguage;
    if (engine::Font* font = fontFor(tempLanguage)) myText->font = font;
    // Unlike fontChange(), a missing size leaves the current one: the preview keeps its look.
    const Language sizeKey = isGameLanguage(tempLanguage) ? tempLanguage : Language::ENG;
    if (const int* size = fontSize.find(sizeKey)) myText->fontSize = *size;
}

// ---- texts ----

engine::Text* TextLocalizing::prepared() {
    // Has to come before myText is read, since it may be what finds the widget.
    fontChange();
    return myText.get();
}

void TextLocalizing::showInLanguage(const std::string& text) {
    if (engine::Text* widget = prepared()) widget->text = text;
}

void TextLocalizing::setText(const std::string& data) { showInLanguage(data); }

void TextLocalizing::setText(const std::string& data, const engine::Ref<engine::Font>& font, int size) {
    // Calls init() directly, because fontChange() would apply the language's font and size.
    if (!isInit) init();
    engine::Text* widget = myText.get();
    if (!widget) return;
    widget->text = data;
    widget->font = font;
    widget->fontSize = size;
    // The reset is shared, so the next fontChange() of any widget chooses its font again.
    rememberLanguage = Language::None;
    // So this widget's next language-bound text brings its language font back.
    thisFontStyle = Language::None;
}

void TextLocalizing::setText(const GameStartUIData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const InGameDialogueData* data) { showColumn(prepared(), data); }

void TextLocalizing::setTextDialogueName(const InGameDialogueData* data) {
    if (engine::Text* widget = prepared()) widget->text = data ? data->speakerName(rememberLanguage) : std::string();
}

void TextLocalizing::setText(const ArchievementData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const InGameUIData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const TipData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const GimmickData* data, bool isTitle) {
    engine::Text* widget = prepared();
    // Without a widget there is nothing to fill; a null row, by contrast, empties the text.
    if (!widget) return;
    if (!data) widget->text.clear();
    else widget->text = isTitle ? data->title(rememberLanguage) : data->contents(rememberLanguage);
}

void TextLocalizing::setText(const StageSelectData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const TutorialData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const NarrationData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const StatusMessageData* data) { showColumn(prepared(), data); }

void TextLocalizing::setText(const InGameUIData* data, Language tempLanguage) {
    // The column below is chosen by tempLanguage, so the preview does not depend on the saved
    // language.
    fontChange(tempLanguage);
    if (engine::Text* widget = myText.get()) widget->text = data ? data->column(tempLanguage) : std::string();
}

// Reads the saved language directly and touches neither the widget nor rememberLanguage.
std::string TextLocalizing::getText(const InGameUIData* data) {
    return data ? data->column(savedLanguage()) : std::string();
}

std::string TextLocalizing::getText(const StatusMessageData* data) {
    return data ? data->column(savedLanguage()) : std::string();
}

// ---- properties ----

engine::Color TextLocalizing::color() const {
    // White stands in when there is no widget; the setter then drops its value.
    const engine::Text* widget = myText.get();
    return widget ? widget->color : engine::Color::white();
}

void TextLocalizing::color(engine::Color value) {
    if (engine::Text* widget = myText.get()) widget->color = value;
}

void TextLocalizing::describe(engine::Describer<TextLocalizing>& d) {
    d.field("defualtSize", &TextLocalizing::defualtSize);
    d.field("fontSize", &TextLocalizing::fontSize);
    d.field("myText", &TextLocalizing::myText);
    // Progress of the run, kept apart from the settings above: whether init() ran and which
    // language the font was set for.
    d.state("isInit", &TextLocalizing::isInit);
    d.state("thisFontStyle", &TextLocalizing::thisFontStyle);
}
QMR_REGISTER(TextLocalizing);

} // namespace qmr
