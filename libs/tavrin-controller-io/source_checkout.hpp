#pragma once
// Whether a document belongs to tavrin's own source checkout: tavrin is
// developed with tavrin, and a few behaviours (the fix prompt after a failed
// command, developer notes, rebuilding the installed executable) apply only
// to documents about its own development.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tavrin::controller {

// The file at the top of tavrin's source tree that identifies it, and the
// text in it that names the project.
inline constexpr std::string_view kBuildManifestName = "CMakeLists.txt";
inline constexpr std::string_view kBuildManifestProject = "project(tavrin";

// Whether `<folder>/CMakeLists.txt` can be read and has a line that, trimmed,
// declares this project: "project(tavrin" followed by white space or ")",
// so neither "project(tavrin-tools" nor "project( tavrin)" counts.
bool manifest_declares_tavrin(const std::filesystem::path& folder);

// The document's `tavrin_dogfood` frontmatter switch (true, false or
// absent), read from the document text by the frontmatter code.
using DogfoodSwitchOfText = std::function<std::optional<bool>(std::string_view document_text)>;

// The folder of tavrin's source checkout the document belongs to, or none.
// The project root and its `src/tavrin` are the candidate checkouts. A
// `tavrin_dogfood: false` document never belongs; `true` belongs to any
// candidate checkout of its project; otherwise a document belongs when the
// project itself is the checkout, when it lies inside the checkout, or when
// it sits under `tasks/` as `tasks/tavrin/…`, `tasks/software/tavrin.md` or
// `tasks/tavrin*.md`. Never fails.
std::optional<std::filesystem::path> detect_source_checkout(const std::filesystem::path& document,
                                                            const DogfoodSwitchOfText& dogfood_switch);

}  // namespace tavrin::controller
