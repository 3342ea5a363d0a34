// Path and folder helpers. Both "\" and "/" separate components when paths are taken apart; paths
// built here use "\", except that a name joined to a folder of this system takes the folder's "/".
// Nothing here keeps state.
#pragma once

#include <string>
#include <vector>

namespace Halvorn {

// The folder of the running program, without a trailing separator.
std::wstring GetExeFolder();

// The text after the last full stop (a full stop in a folder name counts too), or empty.
std::wstring GetFileExtension(const std::wstring& path);
// Replaces the text after the last full stop by `extension`, or appends "." + `extension` when
// there is no full stop; an empty extension removes the last full stop and what follows it.
void ChangeFileExtension(std::string& path, const std::string& extension);
void ChangeFileExtension(std::wstring& path, const std::wstring& extension);
// Removes a non-empty extension with its full stop and returns true; otherwise returns false.
bool RemoveFileExtension(std::wstring& path);
// The path before its last separator; empty when there is none.
void GetFolderPart(const std::string& path, std::string& folder);
std::wstring GetFolderPart(const std::wstring& path);
// `folder` + separator + `name`. A folder written with "/" (a path of this system) gets "/" and the
// name's "\" become "/" too, so that names in logs and messages read as one path; any other folder
// gets "\" and the name as it is.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
// The path after its last separator; the whole path when there is none.
std::wstring GetFileNamePart(const std::wstring& path);
// Resolves `name` against the file `base`: a name beginning with a separator counts from the root
// (the separator is dropped), any other from the base's folder; then "folder\.." steps collapse.
// The narrow form leaves `out` as it was for an empty name.
void ResolveRelativePath(const std::string& base, const std::string& name, std::string& out);
std::wstring ResolveRelativePath(const std::wstring& base, const std::wstring& name);

// True when the path exists and is a folder.
bool IsFolder(const std::wstring& path);
// Creates one folder; throws Error when it cannot (also when it exists).
void CreateFolder(const std::wstring& path);
// Creates every folder along the path, up to its last separator; failures are ignored.
void CreateFolderPath(const std::wstring& path);
// Copies a file, replacing the target; throws Error when it cannot.
void CopyFileChecked(const std::wstring& source, const std::wstring& target);
// Copies a folder with its files and sub-folders; the copies get lower-case names. Stops at the
// first error (thrown) and keeps what it copied so far.
void CopyFolderTree(const std::wstring& source, const std::wstring& target);
// Deletes a file, or a folder with everything in it: 0 on success, -1 otherwise.
int DeleteFolderTree(const std::wstring& path);
// Appends folder + lower-cased name of every file whose lower-cased name contains the lower-cased
// pattern ("*.*" or empty: every file), entering sub-folders first when `recursive` is set.
void FindFiles(const std::wstring& folder, const std::wstring& pattern, bool recursive,
               std::vector<std::wstring>& files);
// Appends folder + lower-cased name of every sub-folder.
void FindFolders(const std::wstring& folder, std::vector<std::wstring>& folders);

}  // namespace Halvorn
