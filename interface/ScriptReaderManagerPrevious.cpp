/*
 * Keeps the pack of read requests it is given and selects one text code from it. The pack is
 * stored whole, while textCode holds the code of the first requested kind.
 */
#include "interface/ScriptReaderManagerPrevious.h"

#include "actions/ActionEvent.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <utility>

namespace qmr {

void ReaderPack::describe(engine::Describer<ReaderPack>& d) {
    d.field("callMonologue", &ReaderPack::callMonologue);
    d.field("codeMonologue", &ReaderPack::codeMonologue);
    d.field("callIntro", &ReaderPack::callIntro);
    d.field("codeIntro", &ReaderPack::codeIntro);
    d.field("callScript", &ReaderPack::callScript);
    d.field("codeScript", &ReaderPack::codeScript);
    d.field("callTutorial", &ReaderPack::callTutorial);
    d.field("codeTutorial", &ReaderPack::codeTutorial);
    d.field("action", &ReaderPack::action);
}

void ScriptReaderManagerPrevious::readerSend(const ReaderPack& pack) {
    readerPack = pack;
    // The order of this table is the priority. With callIntro and callScript both set, textCode
    // becomes codeIntro. The entries point into the caller's pack, so no code is copied until one
    // is chosen.
    const std::pair<bool, const std::string*> kinds[] = {{pack.callMonologue, &pack.codeMonologue},
                                                         {pack.callIntro, &pack.codeIntro},
                                                         {pack.callScript, &pack.codeScript},
                                                         {pack.callTutorial, &pack.codeTutorial}};
    for (const auto& [requested, code] : kinds) {
        if (!requested) continue;
        // The flag alone decides: a requested kind with an empty code still ends the search.
        textCode = *code;
        return;
    }
    // Here readerPack is already replaced, while textCode keeps its earlier value.
    engine::log::info("읽을 대사가 없어");
}

void ScriptReaderManagerPrevious::describe(engine::Describer<ScriptReaderManagerPrevious>& d) {
    d.field("readerPack", &ScriptReaderManagerPrevious::readerPack);
    d.field("textCode", &ScriptReaderManagerPrevious::textCode);
}
QMR_REGISTER(ScriptReaderManagerPrevious);

} // namespace qmr
