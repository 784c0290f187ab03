#include "interface/ScriptReaderManagerPrevious.h"

#include "actions/ActionEvent.h"
#include "reflect/Describer.h"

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

void ScriptReaderManagerPrevious::describe(engine::Describer<ScriptReaderManagerPrevious>&) {}
QMR_REGISTER(ScriptReaderManagerPrevious);

} // namespace qmr
