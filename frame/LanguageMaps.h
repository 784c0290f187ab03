#pragma once
// Language-keyed maps that designers fill in scene data: the hub's font per language, a text's
// font size per language, and the language picker's button per language. A reader that can meet a
// missing key tests with contains() or find() first.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/Language.h"
#include "reflect/SerializedMap.h"
#include "ui/Font.h"

namespace qmr {

using LanguageFontDictionary = engine::SerializedMap<Language, engine::Ref<engine::Font>>;
using LanguageFontSizeDictionary = engine::SerializedMap<Language, int>;
using LanguageGameObjectDictionary = engine::SerializedMap<Language, engine::Ref<engine::GameObject>>;

} // namespace qmr
