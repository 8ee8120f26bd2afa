#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What a full disk refuses. Runs body in a child process with a mount namespace of its own, in which
// a small file system (a tmpfs of `bytes`) lies on a new folder, given to body; FillDisk then takes
// the room that is left. Returns body's result as the child's exit code (0 to 89); kNoSmallDisk when
// the system does not let the test mount one (not root, no namespaces), 90 and up otherwise when the
// child could not be set up or did not end.
constexpr int kNoSmallDisk = 98;
int RunOnSmallDisk(size_t bytes, const std::function<int(const std::string& folder)>& body);

// Takes every byte left on the file system of folder with one file, which it returns the path of.
std::string FillDisk(const std::string& folder);
