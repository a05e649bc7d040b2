#pragma once
// The well-known folders of the system and private temporary files.
//
// | folder              | used for                                         | variable            | default                              |
// |---------------------|--------------------------------------------------|---------------------|--------------------------------------|
// | config (Windows)    | profiles (MyMemo.INI, MenuData.ini, control.ini),| VELMORA_CONFIG_DIR  | $XDG_CONFIG_HOME/velmora             |
// |                     | the registry file                                |                     | (~/.config/velmora)                  |
// | data (KVData)       | pictures, MyKvConfig.ini                         | VELMORA_DATA_DIR    | $XDG_DATA_HOME/velmora               |
// |                     |                                                  |                     | (~/.local/share/velmora)             |
// | program             | frx, Export                                      | VELMORA_PROGRAM_DIR | the folder of the running executable |
// | temporary           | temporary files                                  | VELMORA_TEMP_DIR    | a private folder per process         |
//
// The variables are read on every call, so a test may change them. The config, data and temporary folders are
// created (mode 0700) on first use when missing; an existing folder's mode is left alone. Without
// VELMORA_TEMP_DIR the temporary folder is a fresh folder made with mkdtemp under $TMPDIR (or /tmp), mode
// 0700, one per process (a forked child gets its own), removed with its contents when the process exits
// normally. Paths are UTF-8 and carry no trailing slash.

#include <string>
#include <string_view>

namespace platform {

std::string ConfigFolder();
std::string DataFolder();
std::string ProgramFolder();
std::string TempFolder();
// Whether `path` names an existing file inside the temporary folder (at any depth), judged on the canonical paths
// of both, with links and "." and ".." resolved. Only such files may be deleted on the say of document content.
bool IsInsideTempFolder(std::string_view path);

// The folder names of the originals' vocabulary.
inline std::string WindowsFolder() { return ConfigFolder(); }
inline std::string KVDataFolder() { return DataFolder(); }

// folder + "/" + name (no doubled slash; an empty folder gives name).
std::string JoinPath(std::string_view folder, std::string_view name);

// Turns a path in the originals' form into ours: '\\' becomes '/', and the folders "C:\\KVData" and
// "C:\\WINDOWS" (any drive letter and case) become the data and config folders ("C:\\KVData\\MyKvConfig.ini"
// → DataFolder() + "/MyKvConfig.ini"). Other paths only get their separators changed.
std::string MapWindowsPath(std::string_view path);

// A profile named without a folder lives in the config folder; a name with a folder goes through MapWindowsPath.
std::string ProfilePath(std::string_view name);

// Creates a new empty file with a unique name in the temporary folder (O_CREAT|O_EXCL, mode 0600), named
// prefix + unique part + extension (e.g. "pel" + "A1B2C3" + ".tmp"), and returns its path. The caller
// removes it. An empty string (and *error filled) when no file can be created.
std::string MakeTempFile(std::string_view prefix = "vel", std::string_view extension = ".tmp",
                         std::string* error = nullptr);

// Creates a new private folder (mode 0700) inside the temporary folder and returns its path; empty on failure.
// For formats that need fixed file names side by side: the fixed names go inside this folder.
std::string MakeTempSubfolder(std::string_view prefix = "vel", std::string* error = nullptr);

// Creates `path` and its missing parents with mode 0700. True when the folder exists afterwards.
bool EnsureFolder(const std::string& path, std::string* error = nullptr);

}  // namespace platform
