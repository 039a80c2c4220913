#pragma once
// `repair`, `admit`, `preflight`, `doctor`, `autofix` and `session-check`:
// inspecting and mending a document's turn cycle.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kRepairArgs[] = {
    file_arg(),
    flag("apply_recovery",
         "Apply the unambiguously-safe closeout recovery for the classified drift state in one step (abandon empty "
         "preflight cycle / commit boundary-artifact drift), instead of orphaned-response repair"),
};
inline constexpr ArgDecl kAdmitArgs[] = {file_arg()};
inline constexpr ArgDecl kPreflightArgs[] = {
    file_arg(),
    flag("probe",
         "Pure inspection probe: emit the same JSON but do NOT open a `preflight_started` cycle, so a diagnostic "
         "preflight never leaves an open cycle that later wedges `session-check` (`#preflight-probe-side-effect-free`)"),
};

inline constexpr ArgDecl kPreflightJsonArg =
    path("preflight_json", "Optional JSON captured from `tavrin preflight <FILE> --probe`");
inline constexpr ArgDecl kSessionCheckJsonArg =
    path("session_check_json", "Optional JSON captured from an external session-check wrapper");
inline constexpr ArgDecl kOpsLimitArg = with_default(count("limit", "Number of recent ops.log lines to scan"), "200");
inline constexpr ArgDecl kMachineJsonArg = flag("json", "Emit machine-readable JSON");

inline constexpr ArgDecl kDoctorArgs[] = {
    file_arg(), kPreflightJsonArg, kSessionCheckJsonArg, kOpsLimitArg, kMachineJsonArg,
};
inline constexpr ArgDecl kAutofixArgs[] = {
    file_arg(),
    kPreflightJsonArg,
    kSessionCheckJsonArg,
    kOpsLimitArg,
    flag("apply", "Execute the whitelisted safe repair commands after planning"),
    flag("dry_run", "Do not write workflow_autofix proof markers to the proof ledger"),
    kMachineJsonArg,
};
inline constexpr ArgDecl kSessionCheckArgs[] = {
    file_arg(),
    flag("codex_final_gate",
         "Strict Codex final gate: exit nonzero when a clean document still owes an active `agent:queue auto` "
         "continuation"),
};

inline constexpr std::string_view kRecoverAlias[] = {"recover"};
inline constexpr std::string_view kDiagnoseAlias[] = {"diagnose"};

inline constexpr CommandDecl kRepairCommand{
    .name = "repair", .about = "Repair an orphaned response or stale document cycle (`recover` alias kept)",
    .args = kRepairArgs, .visible_aliases = kRecoverAlias};
inline constexpr CommandDecl kAdmitCommand{
    .name = "admit", .about = "Admit a live agent request by opening a lightweight response-cycle checkpoint",
    .args = kAdmitArgs};
inline constexpr CommandDecl kPreflightCommand{
    .name = "preflight",
    .about = "Run all pre-agent steps (repair, commit, claims, diff, document HEAD) and output JSON",
    .args = kPreflightArgs};
inline constexpr CommandDecl kDoctorCommand{
    .name = "doctor", .about = "Diagnose workflow invariant status for a session document", .args = kDoctorArgs,
    .visible_aliases = kDiagnoseAlias};
inline constexpr CommandDecl kAutofixCommand{
    .name = "autofix", .about = "Plan and optionally apply catalog-safe workflow invariant repairs",
    .args = kAutofixArgs};
inline constexpr CommandDecl kSessionCheckCommand{
    .name = "session-check",
    .about = "Check end-of-cycle write invariant — nonzero exit if the cycle is open or a likely direct response "
             "patchback bypassed tavrin",
    .args = kSessionCheckArgs};

}  // namespace tavrin::commands::decl
