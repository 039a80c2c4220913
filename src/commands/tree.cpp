#include "commands/tree.hpp"

#include "cli/flatten.hpp"

#include "commands/tree_compaction.hpp"
#include "commands/tree_control.hpp"
#include "commands/tree_history.hpp"
#include "commands/tree_install.hpp"
#include "commands/tree_intake.hpp"
#include "commands/tree_integration.hpp"
#include "commands/tree_maintenance.hpp"
#include "commands/tree_orchestration.hpp"
#include "commands/tree_panes.hpp"
#include "commands/tree_reading.hpp"
#include "commands/tree_repair.hpp"
#include "commands/tree_session.hpp"
#include "commands/tree_setup.hpp"
#include "commands/tree_skill.hpp"
#include "commands/tree_tracked.hpp"
#include "commands/tree_transfer.hpp"
#include "commands/tree_turn.hpp"

namespace tavrin::commands {
namespace {

using namespace decl;

// The top-level commands in their fixed order: the order of the root's help
// and of the command record's variants.
constexpr cli::CommandDecl kTopLevel[] = {
    kRunCommand, kHistoryCommand, kLogCommand, kOpsCommand, kVerifyOpCaptureCommand, kShowCommand, kInitCommand,
    kInstallCommand, kDiffCommand, kExchangeCommand, kResetCommand, kCleanCommand, kAuditDocsCommand, kGcCommand,
    kCheckpointCommand, kStartCommand, kRouteCommand, kPromptCommand, kCommitCommand, kDedupeCommand, kCancelCommand,
    kClaimCommand, kDrainClaimCommand, kFocusCommand, kLayoutCommand, kSyncCommand, kPatchCommand, kWatchCommand,
    kOutlineCommand, kAutoDagCommand, kResyncCommand, kFixCommand, kSkillCommand, kPluginCommand, kWriteCommand,
    kResponseCheckpointCommand, kSalientCheckpointCommand, kRespondCommand, kStreamCommand, kTemplateInfoCommand,
    kRepairCommand, kAdmitCommand, kPreflightCommand, kDoctorCommand, kAutofixCommand, kSessionCheckCommand,
    kMcpCommand, kZedLspCommand, kServeCommand, kDescribeImageCommand, kReadCommand, kResponseTocCommand,
    kResponseFetchCommand, kArchiveIndexCommand, kArchiveSearchCommand, kMemoryCommand, kCompactCommand,
    kConvertCommand, kResumeIdCommand, kModeCommand, kClaimsCommand, kParallelCommand, kOrchestrateCommand,
    kAutoclaimCommand, kTurnStatusCommand, kPlanCommand, kJobsCommand, kUpgradeCommand, kAnnotateCommand,
    kUndoCommand, kExtractCommand, kTransferCommand, kRenameCommand, kMigrateCommand, kTerminalCommand,
    kBoundaryCommand, kNotifyCommand, kLibPathCommand, kGcLibsCommand, kLibInstallCommand, kBinaryInstallCommand,
    kReliableSyncStatusCommand, kSelfInstallCommand, kCommandsCommand, kHookCommand, kCleanupCommand, kBacklogCommand,
    kIceboxCommand, kReviewCommand, kQueueCommand, kResolveGateCommand, kCallbackCommand, kSessionCommand,
    kControllerCommand, kAdminCommand,
};
static_assert(std::size(kTopLevel) == 95);

constexpr cli::CommandDecl kRoot{
    .name = "tavrin",
    .about = "Interactive document sessions with AI agents",
    .subcommands = kTopLevel,
    .subcommand_mode = cli::Subcommands::kRequired,
    .help_when_empty = true,
    .version = kVersion,
};

}  // namespace

cli::Command build_cli_command() { return cli::flatten<kRoot>(); }

}  // namespace tavrin::commands
