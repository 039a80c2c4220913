#pragma once
// One row per top-level command: the row's own checks, standard-input reads,
// choice of handler and printing. The rows live in one file per family of
// commands (rows_*.cpp).

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::rows {

Status run_row(const Run& args, const frontmatter::Config& config);
Status run_row(const History& args, const frontmatter::Config& config);
Status run_row(const Log& args, const frontmatter::Config& config);
Status run_row(const Ops& args, const frontmatter::Config& config);
Status run_row(const VerifyOpCapture& args, const frontmatter::Config& config);
Status run_row(const Show& args, const frontmatter::Config& config);
Status run_row(const Init& args, const frontmatter::Config& config);
Status run_row(const Install& args, const frontmatter::Config& config);
Status run_row(const Diff& args, const frontmatter::Config& config);
Status run_row(const Exchange& args, const frontmatter::Config& config);
Status run_row(const Reset& args, const frontmatter::Config& config);
Status run_row(const Clean& args, const frontmatter::Config& config);
Status run_row(const AuditDocs& args, const frontmatter::Config& config);
Status run_row(const Gc& args, const frontmatter::Config& config);
Status run_row(const Checkpoint& args, const frontmatter::Config& config);
Status run_row(const Start& args, const frontmatter::Config& config);
Status run_row(const Route& args, const frontmatter::Config& config);
Status run_row(const Prompt& args, const frontmatter::Config& config);
Status run_row(const Commit& args, const frontmatter::Config& config);
Status run_row(const Dedupe& args, const frontmatter::Config& config);
Status run_row(const Cancel& args, const frontmatter::Config& config);
Status run_row(const Claim& args, const frontmatter::Config& config);
Status run_row(const DrainClaim& args, const frontmatter::Config& config);
Status run_row(const Focus& args, const frontmatter::Config& config);
Status run_row(const Layout& args, const frontmatter::Config& config);
Status run_row(const Sync& args, const frontmatter::Config& config);
Status run_row(const Patch& args, const frontmatter::Config& config);
Status run_row(const Watch& args, const frontmatter::Config& config);
Status run_row(const Outline& args, const frontmatter::Config& config);
Status run_row(const AutoDag& args, const frontmatter::Config& config);
Status run_row(const Resync& args, const frontmatter::Config& config);
Status run_row(const Fix& args, const frontmatter::Config& config);
Status run_row(const Skill& args, const frontmatter::Config& config);
Status run_row(const Plugin& args, const frontmatter::Config& config);
Status run_row(const Write& args, const frontmatter::Config& config);
Status run_row(const ResponseCheckpoint& args, const frontmatter::Config& config);
Status run_row(const SalientCheckpoint& args, const frontmatter::Config& config);
Status run_row(const Finalize& args, const frontmatter::Config& config);
Status run_row(const Stream& args, const frontmatter::Config& config);
Status run_row(const TemplateInfo& args, const frontmatter::Config& config);
Status run_row(const Repair& args, const frontmatter::Config& config);
Status run_row(const Admit& args, const frontmatter::Config& config);
Status run_row(const Preflight& args, const frontmatter::Config& config);
Status run_row(const Doctor& args, const frontmatter::Config& config);
Status run_row(const Autofix& args, const frontmatter::Config& config);
Status run_row(const SessionCheck& args, const frontmatter::Config& config);
Status run_row(const Mcp& args, const frontmatter::Config& config);
Status run_row(const ZedLsp& args, const frontmatter::Config& config);
Status run_row(const Serve& args, const frontmatter::Config& config);
Status run_row(const DescribeImage& args, const frontmatter::Config& config);
Status run_row(const Read& args, const frontmatter::Config& config);
Status run_row(const ResponseToc& args, const frontmatter::Config& config);
Status run_row(const ResponseFetch& args, const frontmatter::Config& config);
Status run_row(const ArchiveIndex& args, const frontmatter::Config& config);
Status run_row(const ArchiveSearch& args, const frontmatter::Config& config);
Status run_row(const Memory& args, const frontmatter::Config& config);
Status run_row(const Compact& args, const frontmatter::Config& config);
Status run_row(const Convert& args, const frontmatter::Config& config);
Status run_row(const ResumeId& args, const frontmatter::Config& config);
Status run_row(const Mode& args, const frontmatter::Config& config);
Status run_row(const Claims& args, const frontmatter::Config& config);
Status run_row(const Parallel& args, const frontmatter::Config& config);
Status run_row(const Orchestrate& args, const frontmatter::Config& config);
Status run_row(const Autoclaim& args, const frontmatter::Config& config);
Status run_row(const TurnStatus& args, const frontmatter::Config& config);
Status run_row(const Plan& args, const frontmatter::Config& config);
Status run_row(const Jobs& args, const frontmatter::Config& config);
Status run_row(const Upgrade& args, const frontmatter::Config& config);
Status run_row(const Annotate& args, const frontmatter::Config& config);
Status run_row(const Undo& args, const frontmatter::Config& config);
Status run_row(const Extract& args, const frontmatter::Config& config);
Status run_row(const Transfer& args, const frontmatter::Config& config);
Status run_row(const Rename& args, const frontmatter::Config& config);
Status run_row(const Migrate& args, const frontmatter::Config& config);
Status run_row(const Terminal& args, const frontmatter::Config& config);
Status run_row(const Boundary& args, const frontmatter::Config& config);
Status run_row(const Notify& args, const frontmatter::Config& config);
Status run_row(const LibPath& args, const frontmatter::Config& config);
Status run_row(const GcLibs& args, const frontmatter::Config& config);
Status run_row(const LibInstall& args, const frontmatter::Config& config);
Status run_row(const BinaryInstall& args, const frontmatter::Config& config);
Status run_row(const ReliableSyncStatus& args, const frontmatter::Config& config);
Status run_row(const SelfInstall& args, const frontmatter::Config& config);
Status run_row(const Commands& args, const frontmatter::Config& config);
Status run_row(const Hook& args, const frontmatter::Config& config);
Status run_row(const Cleanup& args, const frontmatter::Config& config);
Status run_row(const Backlog& args, const frontmatter::Config& config);
Status run_row(const Icebox& args, const frontmatter::Config& config);
Status run_row(const Review& args, const frontmatter::Config& config);
Status run_row(const Queue& args, const frontmatter::Config& config);
Status run_row(const ResolveGateCmd& args, const frontmatter::Config& config);
Status run_row(const Callback& args, const frontmatter::Config& config);
Status run_row(const Session& args, const frontmatter::Config& config);
Status run_row(const Controller& args, const frontmatter::Config& config);
Status run_row(const Admin& args, const frontmatter::Config& config);

}  // namespace tavrin::commands::rows
