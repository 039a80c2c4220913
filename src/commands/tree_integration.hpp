#pragma once
// `plugin`, `mcp`, `zed-lsp`, `serve` and `describe-image`: the programs
// around the system.

#include "commands/arg_builders.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kEditorHelp = "Editor: jetbrains, vscode";
inline constexpr std::string_view kPluginsDirHelp =
    "Exact JetBrains plugins directory (required for ambiguous non-interactive discovery)";
inline constexpr std::string_view kPluginsDirId[] = {"plugins_dir"};
inline constexpr std::string_view kLocalId[] = {"local"};

inline constexpr ArgDecl kPluginInstallArgs[] = {
    text_positional("editor", kEditorHelp),
    flag("local", "Install from local build instead of GitHub Releases"),
    value_named(path("plugins_dir", kPluginsDirHelp), "PATH"),
    requires_args(conflicts(flag("all_installed", "Install into every JetBrains IDE that already has tavrin installed"),
                            kPluginsDirId),
                  kLocalId),
};
inline constexpr ArgDecl kPluginUpdateArgs[] = {
    text_positional("editor", kEditorHelp),
    value_named(path("plugins_dir", kPluginsDirHelp), "PATH"),
};
inline constexpr CommandDecl kPluginCommands[] = {
    {.name = "install", .about = "Download and install an editor plugin", .args = kPluginInstallArgs},
    {.name = "update", .about = "Update an installed plugin to the latest version", .args = kPluginUpdateArgs},
    {.name = "list", .about = "List installed editor plugins"},
};

inline constexpr ArgDecl kMcpServeArgs[] = {
    path("project_root", "Set the working directory before serving MCP requests"),
};
inline constexpr CommandDecl kMcpCommands[] = {
    {.name = "serve", .about = "Run a stdio Model Context Protocol server for tavrin tools", .args = kMcpServeArgs},
};

inline constexpr ArgDecl kServeArgs[] = {
    positional("file",
               "Path to a session document or project directory. Defaults to the nearest project root from CWD",
               false),
    text("host", "Bind host (default: 127.0.0.1)"),
    checked("port", &check_port, "Bind port (default: 7333)"),
    value_named(text("auth_token", "Edit bearer token. Defaults to a generated token when auth is required"), "TOKEN"),
    value_named(text("read_only_token", "Read-only bearer token for viewer access"), "TOKEN"),
    value_named(path("tls_cert", "TLS certificate PEM path. Requires --tls-key"), "PEM"),
    value_named(path("tls_key", "TLS private key PEM path. Requires --tls-cert"), "PEM"),
};
inline constexpr ArgDecl kDescribeImageArgs[] = {
    positional("image", "Path to the image file"),
    text("provider", "Vision provider (openai, anthropic)"),
    text("model", "Model override"),
    text("api_key", "API key (defaults to TAVRIN_VISION_API_KEY or provider-specific env var)"),
    text("prompt", "Custom prompt for the vision model"),
};

inline constexpr CommandDecl kPluginCommand = group("plugin", "Manage editor plugins", kPluginCommands);
inline constexpr CommandDecl kMcpCommand = group("mcp", "Run tavrin's stdio MCP server", kMcpCommands);
inline constexpr CommandDecl kZedLspCommand{
    .name = "zed-lsp", .about = "Run the supplemental Markdown language server used by the Zed extension"};
inline constexpr CommandDecl kServeCommand{
    .name = "serve",
    .about = "Serve a localhost HTTP markdown editor for one document or a project session list",
    .args = kServeArgs};
inline constexpr CommandDecl kDescribeImageCommand{
    .name = "describe-image", .about = "Describe an image file using a vision-capable AI model",
    .args = kDescribeImageArgs};

}  // namespace tavrin::commands::decl
