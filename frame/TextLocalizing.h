#pragma once
// Sits beside a text widget and makes it follow the player's language: the language's font from
// the hub's font table, this text's font size for that language, and, when an owner hands it a row
// of a text table, the row's column for that language. Every localised text of the game goes
// through it.
//
// Which language's fonts the texts were last brought to is one class-wide value, rememberLanguage;
// each text also remembers the language of its own font (thisFontStyle). After a language change
// the first text that runs fontChange moves rememberLanguage; every other text still re-applies its
// font once, because its own thisFontStyle names the old language.
//
// Index
//   life cycle .... awake (init), onEnable (fontChange), init
//   fonts ......... fontChange(), fontChange(Language), fontKeyOf
//   texts ......... setText(string), setText(string, font, size), setText(row) per table,
//                   setTextDialogueName, setText(InGameUIData, Language), getText
//   properties .... color, Text, IsInit
#include "core/Component.h"
#include "core/Ref.h"
#include "frame/I_Init.h"
#include "frame/Language.h"
#include "frame/LanguageMaps.h"
#include "frame/TextRows.h"
#include "math/Color.h"
#include "ui/Font.h"
#include "ui/Text.h"

#include <string>

namespace qmr {

class TextLocalizing : public engine::Behaviour, public I_Init {
public:
    /// The language whose fonts the texts were last brought to; None until the first fontChange.
    static Language rememberLanguage;

    int defualtSize = -1;                // the widget's own size; 0 or less: taken from the widget by init
    LanguageFontSizeDictionary fontSize; // size per language; a language without an entry uses defualtSize
    engine::Ref<engine::Text> myText;    // the wrapped widget; empty: the one on this object
    bool isInit = false;
    Language thisFontStyle = Language::None;  // the language whose font this widget shows

    /// Creation: init.
    void awake() override;
    /// Brings font and size to the saved language; the string stays what the owner set last.
    void onEnable() override;

    /// Runs once: finds the widget and its default size. Logs an error when there is no widget;
    /// every later operation then does nothing.
    void init() override;

    /// Brings font and size to the saved language.
    void fontChange();
    /// Brings font and size to a language only being previewed; rememberLanguage stays.
    void fontChange(Language tempLanguage);
    /// The hub's font-table key of a language: its own for KOR, ENG, CHI_1, CHI_2 and JPN, None for
    /// the six languages sharing one font, ENG for anything else.
    static Language fontKeyOf(Language language);

    /// fontChange, then the string as it is.
    void setText(const std::string& data);
    /// The string in a font and size of the caller's choice, bypassing the language. The next
    /// language-bound text of this widget re-applies the language font.
    void setText(const std::string& data, const engine::Ref<engine::Font>& font, int size);
    // fontChange, then the row's column for the saved language. A null row shows "".
    void setText(const GameStartUIData* data);
    void setText(const InGameDialogueData* data);
    /// The speaker-name column of a dialogue row.
    void setTextDialogueName(const InGameDialogueData* data);
    void setText(const ArchievementData* data);
    void setText(const InGameUIData* data);
    void setText(const TipData* data);
    /// The title column when isTitle, else the contents column.
    void setText(const GimmickData* data, bool isTitle);
    void setText(const StageSelectData* data);
    void setText(const TutorialData* data);
    void setText(const NarrationData* data);
    void setText(const StatusMessageData* data);
    /// fontChange(tempLanguage), then the row's column for tempLanguage (the language picker's
    /// preview before the choice is saved).
    void setText(const InGameUIData* data, Language tempLanguage);
    /// The row's column for the saved language, touching no widget ("" for a null row).
    static std::string getText(const InGameUIData* data);
    static std::string getText(const StatusMessageData* data);

    /// The widget's colour (fades use it); white when there is no widget.
    engine::Color color() const;
    void color(engine::Color value);
    /// The wrapped widget, or null.
    engine::Text* Text() const { return myText.get(); }
    bool IsInit() const { return isInit; }

    static void describe(engine::Describer<TextLocalizing>& d);

private:
    /// The saved language, or ENG (logged) when there is no hub with progress and settings.
    static Language savedLanguage();
    /// The hub's font for a language's key; the ENG font, with a warning, when the key is missing.
    engine::Font* fontFor(Language language) const;
    /// fontChange, then `text` unless there is no widget.
    void showInLanguage(const std::string& text);
    /// The widget after fontChange; null when there is none.
    engine::Text* prepared();
};

} // namespace qmr
