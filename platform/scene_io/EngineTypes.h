#pragma once
// The engine's own component classes that scene data may name. They are listed here rather than
// registered from their own sources: nothing in a program refers to those object files by name, so
// the linker would drop their registrations from the static archives.

namespace engine {

/// Registers every engine component class for scene data. Safe to call any number of times; every
/// scene load, check and instantiate calls it first.
void registerEngineTypes();

} // namespace engine
