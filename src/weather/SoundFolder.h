#pragma once
// Where the program's own sound files are found.

#include <filesystem>

namespace kv {

// The environment variable that names the sound folder (an absolute path).
inline constexpr const char* kSoundDirEnv = "KORVELL_SOUND_DIR";

// In this order: $KORVELL_SOUND_DIR when it is set to an absolute path; <executable
// folder>/../share/korvell/sounds when that folder exists (an installed program); else the folder
// the build writes the sounds into. Never the working directory.
std::filesystem::path SoundFolder();

// The same choice from its inputs (aEnv may be nullptr).
std::filesystem::path ChooseSoundFolder(const char* aEnv, const std::filesystem::path& aExecutableFolder,
                                        const std::filesystem::path& aBuildFolder);

} // namespace kv
