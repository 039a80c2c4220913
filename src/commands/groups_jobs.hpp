#pragma once
// `jobs`: job packets for lower agents.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kJobsCreateArgs[] = {
    file_arg(),
    flag("operation_doc", "Also create an operation document for retained audit/review"),
    flag("audit", "Preserve generated packets after success; records intent in index metadata"),
    with_default(count("budget", "Token/byte budget used for generated ostrin context sidecars"), "6000"),
};
inline constexpr ArgDecl kJobsListArgs[] = {file_arg(), flag("json", "Emit JSON")};
inline constexpr ArgDecl kJobsCollectArgs[] = {
    file_arg(),
    text("cycle", "Specific cycle id to collect; defaults to latest"),
    flag("json", "Emit JSON"),
};

inline constexpr CommandDecl kJobsCommands[] = {
    {.name = "create", .about = "Generate job packets from the current planning record", .args = kJobsCreateArgs},
    {.name = "list", .about = "List generated job packets for a document", .args = kJobsListArgs},
    {.name = "status", .about = "Show job packet completion status", .args = kJobsListArgs},
    {.name = "collect", .about = "Collect worker result sidecars or embedded Worker Result JSON blocks",
     .args = kJobsCollectArgs},
};

}  // namespace tavrin::commands::decl
