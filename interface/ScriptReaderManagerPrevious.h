#pragma once
// The scene's older script reader, and the pack of requests an action hands it.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/GameObject.h"

#include <string>

namespace qmr {

class ActionEvent;

/// Which text kinds to read (monologue, intro, script, tutorial) and what to run afterwards.
struct ReaderPack {
    bool callMonologue = false;
    std::string codeMonologue;
    bool callIntro = false;
    std::string codeIntro;
    bool callScript = false;
    std::string codeScript;
    bool callTutorial = false;
    std::string codeTutorial;
    engine::Ref<ActionEvent> action;  // run when everything requested has been read

    static void describe(engine::Describer<ReaderPack>& d);
};

class ScriptReaderManagerPrevious : public engine::Behaviour {
public:
    ReaderPack readerPack;  // the pack being read
    std::string textCode;   // the code of the kind being read

    /// Stores the pack and takes its first requested kind (monologue, intro, script, tutorial);
    /// logs when nothing is requested.
    void readerSend(const ReaderPack& pack);

    static void describe(engine::Describer<ScriptReaderManagerPrevious>& d);
};

} // namespace qmr
