/*
 * Checks how script text becomes a list of timed input events, and how faulty text is refused with
 * messages that say where the fault is. Good text goes through parseGood, which hands back the
 * events, and bad text through parseBad, which hands back the errors. Both parse from memory under
 * the made-up name moves.txt, which then has to show up in the messages. The last test takes the
 * same path from a real file in a temporary directory.
 */
#include "input/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using engine::InputEvent;
using engine::InputScript;
using Kind = InputEvent::Kind;

namespace {

// Falls back to an empty list when parsing fails, so a caller's size check fails cleanly and no
// empty optional is dereferenced.
std::vector<InputEvent> parseGood(std::string_view text) {
    std::vector<std::string> errors;
    std::optional<InputScript> script = InputScript::parse(text, "moves.txt", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return script ? script->events() : std::vector<InputEvent>{};
}

// One bad line is enough to refuse the whole script: no partial result comes back, only the
// messages.
std::vector<std::string> parseBad(std::string_view text) {
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::parse(text, "moves.txt", errors).has_value());
    return errors;
}

} // namespace

TEST(InputScriptParse, EveryEventKindReadsItsArguments) {
    struct Case {
        const char* line;
        double time;
        Kind kind;
        float x, y;
        const char* name;
        float value;
        bool on;
    };
    // Arguments that a kind does not use must stay at their defaults of 0, an empty name and
    // false. The last row mixes tabs, repeated spaces, a trailing comment and a carriage return,
    // as in a file with Windows line ends, and must read like a plain key line.
    const Case cases[] = {
        {"0.50 down 800 450", 0.5, Kind::pointerDown, 800, 450, "", 0, false},
        {"0.60 move 820.5 -3", 0.6, Kind::pointerMove, 820.5f, -3, "", 0, false},
        {"0.70 up 820 450", 0.7, Kind::pointerUp, 820, 450, "", 0, false},
        {"1 key back", 1.0, Kind::key, 0, 0, "back", 0, false},
        {"1.20 axis moveX -0.25", 1.2, Kind::axis, 0, 0, "moveX", -0.25f, false},
        {"1.30 button BtnA", 1.3, Kind::button, 0, 0, "BtnA", 0, false},
        {"2 pause", 2.0, Kind::pause, 0, 0, "", 0, false},
        {"2 resume", 2.0, Kind::resume, 0, 0, "", 0, false},
        {"2 focus off", 2.0, Kind::focus, 0, 0, "", 0, false},
        {"2 focus on", 2.0, Kind::focus, 0, 0, "", 0, true},
        {"3 quit", 3.0, Kind::quit, 0, 0, "", 0, false},
        {"\t0.5\tkey  back   # trailing comment\r", 0.5, Kind::key, 0, 0, "back", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<InputEvent> events = parseGood(c.line);
        // Must be an ASSERT, since events[0] below needs an element.
        ASSERT_EQ(events.size(), 1u);
        const InputEvent& e = events[0];
        EXPECT_DOUBLE_EQ(e.time, c.time);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_FLOAT_EQ(e.x, c.x);
        EXPECT_FLOAT_EQ(e.y, c.y);
        EXPECT_EQ(e.name, c.name);
        EXPECT_FLOAT_EQ(e.value, c.value);
        EXPECT_EQ(e.on, c.on);
        EXPECT_EQ(e.line, 1);
    }
}

TEST(InputScriptParse, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    const std::vector<InputEvent> events = parseGood("# a recorded walk\n"
                                                     "\n"
                                                     "0.5 down 1 2\n"
                                                     "   \n"
                                                     "0.5 up 1 2 # same frame: a tap\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].line, 5);
    EXPECT_TRUE(parseGood("").empty());
}

TEST(InputScriptParse, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* line;
        const char* fault;
    };
    // Numbers must use the whole word, so 1.5s and 0,5 fail instead of being read as 1.5 and 0.
    // Values must also be finite and fit their type: 1e400 is too large for a double time, while
    // 1e40 would fit a double but not the float that holds an axis value, whose limit is about
    // 3.4e38.
    const Case cases[] = {
        {"0.5 jump", "unknown event 'jump'"},
        {"soon key back", "'soon' is not a time in seconds"},
        {"-1 key back", "'-1' is not a time in seconds"},
        {"0,5 key back", "'0,5' is not a time in seconds"},
        {"1.5s key back", "'1.5s' is not a time in seconds"},
        {"nan key back", "'nan' is not a time in seconds"},
        {"1e400 key back", "'1e400' is not a time in seconds"},
        {"0.5 axis moveX 1e40", "'1e40' is not a number"},
        {"0.5", "the time has no event after it"},
        {"0.5 down 800", "'down' expects X and Y in pixels"},
        {"0.5 move 1 2 3", "'move' expects X and Y in pixels"},
        {"0.5 up 1,5 2", "'1,5' is not a number"},
        {"0.5 down inf 2", "'inf' is not a number"},
        {"0.5 key", "'key' expects one key name"},
        {"0.5 key a b", "'key' expects one key name"},
        {"0.5 axis moveX", "'axis' expects an axis name and a value"},
        {"0.5 axis moveX full", "'full' is not a number"},
        {"0.5 button", "'button' expects one button name"},
        {"0.5 focus", "'focus' expects on or off"},
        {"0.5 focus maybe", "'focus' expects on or off"},
        {"0.5 quit now", "'quit' expects nothing after it"},
        {"0.5 pause 1", "'pause' expects nothing after it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> errors = parseBad(std::string("0.1 key ok\n") + c.line + "\n");
        ASSERT_EQ(errors.size(), 1u);
        // A match at position 0, searched from position 0 only, means that the message starts with
        // this prefix.
        EXPECT_EQ(errors[0].rfind("moves.txt:2: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    }
}

// The second line repeats 1.0 and passes; only 0.9 on the third is refused. The message quotes
// both times in the short form of the script.
TEST(InputScriptParse, TimeGoingBackwardsIsAnErrorButEqualTimesAreFine) {
    const std::vector<std::string> errors = parseBad("1.0 key a\n1.0 key b\n0.9 key c\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "moves.txt:3: time 0.9 comes before the time 1.0 of an earlier line; times must not go backwards");
}

TEST(InputScriptParse, EveryBadLineIsReported) {
    const std::vector<std::string> errors = parseBad("0.1 key a\n0.2 jump\n0.3 key a\n0.4 down x y\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("moves.txt:2: ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("moves.txt:4: ", 0), 0u);
}

TEST(InputScriptLoad, ReadsAFileAndNamesAMissingOne) {
    // The process id keeps test runs that happen at the same time out of one another's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qmr_input_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "walk.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(file) << "0.5 down 800 450\n0.6 jump\n";

    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::load(file, errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    // The prefix is the full path given to load, in the place where parse puts the name handed to
    // it.
    EXPECT_EQ(errors[0].rfind(file.string() + ":2: unknown event 'jump'", 0), 0u) << errors[0];

    // Emptied so that the size check below counts the second load alone.
    errors.clear();
    EXPECT_FALSE(InputScript::load(dir / "missing.txt", errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.txt"), std::string::npos);
    std::filesystem::remove_all(dir);
}
