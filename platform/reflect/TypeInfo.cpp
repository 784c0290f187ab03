/*
 * Name lookups here scan linearly and the first match wins, so list order decides between
 * duplicates. The registry holds pointers to TypeInfo objects it does not own, and they must
 * outlive it. ReadContext turns its current position into the prefix of each error.
 */
#include "reflect/TypeInfo.h"

#include "reflect/Context.h"

#include <algorithm>

namespace engine {

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

namespace {

// The case numbers follow the order of alternatives in Value, so reordering that variant means
// changing them too: 2.5f has index 2, giving floatArg.
ArgKind kindOf(const Value& v) {
    switch (v.index()) {
    case 1: return ArgKind::intArg;
    case 2: return ArgKind::floatArg;
    case 3: return ArgKind::stringArg;
    case 4: return ArgKind::boolArg;
    case 5: return ArgKind::objectArg;
    default: return ArgKind::none;
    }
}

bool numeric(ArgKind k) { return k == ArgKind::intArg || k == ArgKind::floatArg || k == ArgKind::boolArg; }

} // namespace

const MethodInfo* TypeInfo::findMethod(std::string_view methodName, const Value& arg) const {
    const ArgKind want = kindOf(arg);
    // Weaker matches are only remembered, since an exact one may come later. With an int argument,
    // overloads taking nothing and a float resolve to the float one, whatever their order.
    const MethodInfo* convertible = nullptr;
    const MethodInfo* bare = nullptr;
    const MethodInfo* any = nullptr;
    for (const MethodInfo& m : methods) {
        if (m.name != methodName) continue;
        if (m.arg == want) return &m;
        if (!convertible && numeric(m.arg) && numeric(want)) convertible = &m;
        if (!bare && m.arg == ArgKind::none) bare = &m;
        if (!any) any = &m;
    }
    if (convertible) return convertible;
    if (bare) return bare;
    // No argument given for a method that takes one: it gets the type's default value.
    return want == ArgKind::none ? any : nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Identity is the TypeInfo's address, not its name; a class counts as its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(TypeInfo& info) {
    if (std::find(types_.begin(), types_.end(), &info) == types_.end()) types_.push_back(&info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out(types_.begin(), types_.end());
    // Sorting makes the result independent of registration order.
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

void ReadContext::error(const std::string& message) {
    std::string where = file.empty() ? std::string("scene data") : file;
    // The id is preferred; a differing name follows in brackets, as in: object "12" (Lamp).
    if (!objectId.empty() || !objectName.empty())
        where += ": object \"" + (objectId.empty() ? objectName : objectId) + "\"";
    if (!objectName.empty() && !objectId.empty() && objectName != objectId) where += " (" + objectName + ")";
    if (!component.empty()) where += ", component " + component;
    if (!path_.empty()) where += ", field \"" + fieldPath() + "\"";
    if (errors) errors->push_back(where + ": " + message);
}

std::string ReadContext::fieldPath() const {
    std::string out;
    for (const std::string& p : path_) {
        // List steps attach without a dot: "items", "[2]", "key" become items[2].key.
        if (!out.empty() && (p.empty() || p[0] != '[')) out += '.';
        out += p;
    }
    return out;
}

} // namespace engine
