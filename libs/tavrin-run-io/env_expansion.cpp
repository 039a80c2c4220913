#include "tavrin-run-io/env_expansion.hpp"

#include <cctype>

#include <fmt/format.h>

#include "tavrin-base/process.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::run {

namespace {

// The bytes as UTF-8, each invalid byte replaced by U+FFFD.
std::string decode_lossy(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t len = 1;
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    if (c < 0x80) {
      out.push_back(bytes[i]);
      ++i;
      continue;
    }
    if (i + len <= bytes.size() && is_valid_utf8(bytes.substr(i, len))) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append("\uFFFD");
      ++i;
    }
  }
  return out;
}

}  // namespace

bool is_valid_env_name(std::string_view name) {
  if (name.empty()) return false;
  auto head = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(head) || head == '_') || head >= 0x80) return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
  }
  return true;
}

Result<EnvEntries> expand_env_with_shell(const EnvEntries& env) {
  std::vector<const std::pair<std::string, std::optional<std::string>>*> selected;
  for (const auto& entry : env) {
    if (entry.second) selected.push_back(&entry);
  }
  if (selected.empty()) return env;
  for (const auto* entry : selected) {
    // The name is written into the script as it stands; only a shell name
    // keeps it from changing what the script does.
    if (!is_valid_env_name(entry->first)) {
      return fail(fmt::format("invalid env variable name '{}': names must match [A-Za-z_][A-Za-z0-9_]*",
                              entry->first));
    }
  }
  std::string script;
  for (const auto* entry : selected) script += fmt::format("export {}={}\n", entry->first, *entry->second);
  for (const auto* entry : selected) script += fmt::format("printf '%s\\0' \"${{{}}}\"\n", entry->first);

  ProcessSpec spec;
  spec.argv = {"sh", "-c", script};
  auto output = run_process(spec);
  if (!output) return fail(std::move(output).error().context("failed to spawn shell for env expansion"));
  if (!output->success()) {
    return fail(fmt::format("env expansion failed: {}",
                            markdown_ast::trim_white_space(decode_lossy(output->stderr_text))));
  }
  if (!is_valid_utf8(output->stdout_text)) {
    return fail(Error("env expansion output is not valid UTF-8").caused_by("invalid UTF-8 in the shell's output"));
  }
  std::vector<std::string> pieces;
  std::string_view rest = output->stdout_text;
  while (pieces.size() < selected.size() && !rest.empty()) {
    auto nul = rest.find('\0');
    pieces.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  EnvEntries out;
  std::size_t next = 0;
  for (const auto& [name, value] : env) {
    if (!value) {
      out.emplace_back(name, std::nullopt);
    } else {
      out.emplace_back(name, next < pieces.size() ? pieces[next] : std::string());
      ++next;
    }
  }
  return out;
}

}  // namespace tavrin::run
