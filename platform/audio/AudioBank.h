#pragma once
// Audio banks: the event descriptions the audio system plays. A bank is a JSON file in the
// content's assets:
//
//   { "events": [ { "path": "event:/Music/Temple", "length": 0, "loop": true, "is3D": false,
//                   "parameters": { "scenechange": 0 } } ] }
//
//   path            "event:/..." or "snapshot:/...", unique over every loaded bank (required)
//   length          seconds of scaled time a one-shot plays, 0 or more (required unless loop)
//   loop            plays until stopped (default false: a one-shot)
//   is3D            has a position in the world (default false)
//   parameters      name -> default value (default none)
//   samplesMissing  loading the event's sample data fails (default false), for content that
//                   tests what happens then
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One event of a bank, as loaded. Plain data; the audio system owns the loaded ones.
struct AudioEventDescription {
    std::string path;
    /// Scaled seconds a one-shot plays; unused when looping.
    float length = 0;
    bool loop = false;
    bool is3D = false;
    /// Parameter names and the values an instance starts with.
    std::map<std::string, float, std::less<>> parameters;
    bool samplesMissing = false;
    /// The bank it came from, for messages.
    std::string bank;

    /// A one-shot ends by itself after its length; a looping event plays until stopped.
    bool isOneshot() const { return !loop; }
};

/// The events of `bank`. `name` (the file, or a label for an inline bank) starts every message.
/// Each problem found is appended to `errors` as "Audio bank <name>: ..." naming the event;
/// nothing is returned when there is any, so a broken bank loads no event at all.
std::optional<std::vector<AudioEventDescription>> parseAudioBank(const nlohmann::json& bank, std::string_view name,
                                                                 std::vector<std::string>& errors);

} // namespace engine
