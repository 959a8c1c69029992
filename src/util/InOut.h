#pragma once
// File helpers of the toolkit: listing files by pattern, the folders of a list of files, and
// the slash conventions of paths written on other systems. Paths are texts, as callers keep
// them in lists and scene data.
#include <string>
#include <vector>

namespace HelperClasses::InOut {

// Every file matching `searchPattern` ("*.png"; "*" and "?" as wildcards) below `folder`: the
// sub-directories' files first (recursively, in the order the system lists them), then the
// folder's own. Backslashes in `folder` count as "/". A folder that cannot be read gives none.
std::vector<std::string> GetAllFiles(const std::string& folder, const std::string& searchPattern);

// The directory part of each path, sorted, each once; paths without one are skipped.
std::vector<std::string> GetFolders(const std::vector<std::string>& files);

std::vector<std::string> ConvertSlashToBackslash(const std::vector<std::string>& files);
std::vector<std::string> ConvertBackslashToSlash(const std::vector<std::string>& files);

// Writes reach the disk without help on this platform (the settings store syncs its own
// transactions), so these do nothing and report success.
bool FlushSystemDrive();
bool FlushDrive(const std::string& drive);
bool Flush(const std::string& file);
bool FlushFile(const std::string& file);
bool EnableWriteCache(const std::string& drive, bool enableFlag);

}  // namespace HelperClasses::InOut
