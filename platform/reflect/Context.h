#pragma once
// State carried while fields are read from or written to scene data.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Object;

/// Reading fields: where we are (for error messages) and how references resolve.
class ReadContext {
public:
    std::string file;           // scene or prefab file
    std::string objectId;       // id of the object in the file
    std::string objectName;
    std::string component;      // class name of the component being read
    std::vector<std::string>* errors = nullptr;
    /// The object with this file id, or null.
    std::function<GameObject*(const std::string& id)> resolveObject;
    /// The asset at this path (under assets/ or Resources/), or null with an error.
    std::function<Object*(const std::string& path, std::string& error)> resolveAsset;

    /// Records an error naming the file, object, component and field path.
    void error(const std::string& message);
    void pushField(std::string name) { path_.push_back(std::move(name)); }
    void popField() { path_.pop_back(); }
    std::string fieldPath() const;
    /// Steps in the field path (a field, a list entry, a record's field...): how deep values nest.
    size_t depth() const { return path_.size(); }
    size_t errorCount() const { return errors ? errors->size() : 0; }

private:
    std::vector<std::string> path_;
};

/// Writing fields: how objects are named in the output.
class WriteContext {
public:
    /// The id that names `object` in the output.
    std::function<std::string(const GameObject& object)> idOf;
    /// The path that names an asset in the output ("" when it has none).
    std::function<std::string(const Object& asset)> assetPathOf;
    /// Leave play-state fields out (of records too), as a component copy does.
    bool designerOnly = false;
};

} // namespace engine
