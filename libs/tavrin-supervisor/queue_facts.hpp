#pragma once
// State facts about the document queue: heads, worklists, context clears and drain stalls.
//
// Each kind is declared once: its fields in stored order, its tag and its
// domain; the reader, the writer and equality follow from the declaration.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tavrin-json/json.hpp"
#include "tavrin-supervisor/state_domain.hpp"
#include "tavrin-supervisor/state_fact_values.hpp"

namespace tavrin::supervisor {

struct QueueHeadSelected {
  static constexpr std::string_view kTag = "queue_head_selected";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string node_key;
  std::optional<std::string> backlog_id;
  std::optional<std::string> prompt_text;
  bool drainable = false;
  std::optional<uint64_t> hosting_epoch;
  friend bool operator==(const QueueHeadSelected&, const QueueHeadSelected&) = default;
};

constexpr auto json_record(std::type_identity<QueueHeadSelected>) {
  return json::record<QueueHeadSelected>("struct variant StateFact::QueueHeadSelected",
                                         json::required("document_hash", &QueueHeadSelected::document_hash),
                                         json::required("node_key", &QueueHeadSelected::node_key),
                                         json::optional("backlog_id", &QueueHeadSelected::backlog_id),
                                         json::optional("prompt_text", &QueueHeadSelected::prompt_text),
                                         json::required("drainable", &QueueHeadSelected::drainable),
                                         json::optional("hosting_epoch", &QueueHeadSelected::hosting_epoch));
}

struct QueueHeadDeferred {
  static constexpr std::string_view kTag = "queue_head_deferred";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string node_key;
  std::string reason;
  std::optional<uint64_t> hosting_epoch;
  friend bool operator==(const QueueHeadDeferred&, const QueueHeadDeferred&) = default;
};

constexpr auto json_record(std::type_identity<QueueHeadDeferred>) {
  return json::record<QueueHeadDeferred>(
      "struct variant StateFact::QueueHeadDeferred", json::required("document_hash", &QueueHeadDeferred::document_hash),
      json::required("node_key", &QueueHeadDeferred::node_key), json::required("reason", &QueueHeadDeferred::reason),
      json::optional("hosting_epoch", &QueueHeadDeferred::hosting_epoch));
}

struct QueueHeadCompleted {
  static constexpr std::string_view kTag = "queue_head_completed";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string node_key;
  std::optional<std::string> backlog_id;
  std::optional<uint64_t> hosting_epoch;
  friend bool operator==(const QueueHeadCompleted&, const QueueHeadCompleted&) = default;
};

constexpr auto json_record(std::type_identity<QueueHeadCompleted>) {
  return json::record<QueueHeadCompleted>("struct variant StateFact::QueueHeadCompleted",
                                          json::required("document_hash", &QueueHeadCompleted::document_hash),
                                          json::required("node_key", &QueueHeadCompleted::node_key),
                                          json::optional("backlog_id", &QueueHeadCompleted::backlog_id),
                                          json::optional("hosting_epoch", &QueueHeadCompleted::hosting_epoch));
}

struct QueueWorklistProjected {
  static constexpr std::string_view kTag = "queue_worklist_projected";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string queue_hash;
  std::vector<QueueWorklistEntry> entries;
  bool active = false;
  std::optional<uint64_t> hosting_epoch;
  friend bool operator==(const QueueWorklistProjected&, const QueueWorklistProjected&) = default;
};

constexpr auto json_record(std::type_identity<QueueWorklistProjected>) {
  return json::record<QueueWorklistProjected>("struct variant StateFact::QueueWorklistProjected",
                                              json::required("document_hash", &QueueWorklistProjected::document_hash),
                                              json::required("queue_hash", &QueueWorklistProjected::queue_hash),
                                              json::required("entries", &QueueWorklistProjected::entries),
                                              json::required("active", &QueueWorklistProjected::active),
                                              json::optional("hosting_epoch", &QueueWorklistProjected::hosting_epoch));
}

struct QueueContextClearStarted {
  static constexpr std::string_view kTag = "queue_context_clear_started";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string file;
  std::string target;
  std::string harness;
  std::string command;
  std::optional<std::string> source;
  std::optional<std::string> head_sha256;
  std::optional<uint64_t> head_bytes;
  uint64_t clear_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const QueueContextClearStarted&, const QueueContextClearStarted&) = default;
};

constexpr auto json_record(std::type_identity<QueueContextClearStarted>) {
  return json::record<QueueContextClearStarted>(
      "struct variant StateFact::QueueContextClearStarted",
      json::required("document_hash", &QueueContextClearStarted::document_hash),
      json::required("file", &QueueContextClearStarted::file),
      json::required("target", &QueueContextClearStarted::target),
      json::required("harness", &QueueContextClearStarted::harness),
      json::required("command", &QueueContextClearStarted::command),
      json::optional("source", &QueueContextClearStarted::source),
      json::optional("head_sha256", &QueueContextClearStarted::head_sha256),
      json::optional("head_bytes", &QueueContextClearStarted::head_bytes).as_size(),
      json::required("clear_epoch", &QueueContextClearStarted::clear_epoch),
      json::required("marked_secs", &QueueContextClearStarted::marked_secs));
}

struct QueueContextClearSettled {
  static constexpr std::string_view kTag = "queue_context_clear_settled";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string file;
  std::string target;
  std::string harness;
  std::string command;
  std::optional<std::string> source;
  uint64_t clear_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const QueueContextClearSettled&, const QueueContextClearSettled&) = default;
};

constexpr auto json_record(std::type_identity<QueueContextClearSettled>) {
  return json::record<QueueContextClearSettled>(
      "struct variant StateFact::QueueContextClearSettled",
      json::required("document_hash", &QueueContextClearSettled::document_hash),
      json::required("file", &QueueContextClearSettled::file),
      json::required("target", &QueueContextClearSettled::target),
      json::required("harness", &QueueContextClearSettled::harness),
      json::required("command", &QueueContextClearSettled::command),
      json::optional("source", &QueueContextClearSettled::source),
      json::required("clear_epoch", &QueueContextClearSettled::clear_epoch),
      json::required("marked_secs", &QueueContextClearSettled::marked_secs));
}

struct QueueContextClearDeferred {
  static constexpr std::string_view kTag = "queue_context_clear_deferred";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string file;
  std::string target;
  std::string harness;
  std::string command;
  std::optional<std::string> source;
  std::optional<std::string> head_sha256;
  std::optional<uint64_t> head_bytes;
  uint64_t clear_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const QueueContextClearDeferred&, const QueueContextClearDeferred&) = default;
};

constexpr auto json_record(std::type_identity<QueueContextClearDeferred>) {
  return json::record<QueueContextClearDeferred>(
      "struct variant StateFact::QueueContextClearDeferred",
      json::required("document_hash", &QueueContextClearDeferred::document_hash),
      json::required("file", &QueueContextClearDeferred::file),
      json::required("target", &QueueContextClearDeferred::target),
      json::required("harness", &QueueContextClearDeferred::harness),
      json::required("command", &QueueContextClearDeferred::command),
      json::optional("source", &QueueContextClearDeferred::source),
      json::optional("head_sha256", &QueueContextClearDeferred::head_sha256),
      json::optional("head_bytes", &QueueContextClearDeferred::head_bytes).as_size(),
      json::required("clear_epoch", &QueueContextClearDeferred::clear_epoch),
      json::required("marked_secs", &QueueContextClearDeferred::marked_secs));
}

struct QueueDrainStallContinuationRecorded {
  static constexpr std::string_view kTag = "queue_drain_stall_continuation_recorded";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string file;
  std::string cycle_id;
  uint64_t stall_epoch = 0;
  uint64_t recorded_secs = 0;
  friend bool operator==(const QueueDrainStallContinuationRecorded&,
                         const QueueDrainStallContinuationRecorded&) = default;
};

constexpr auto json_record(std::type_identity<QueueDrainStallContinuationRecorded>) {
  return json::record<QueueDrainStallContinuationRecorded>(
      "struct variant StateFact::QueueDrainStallContinuationRecorded",
      json::required("document_hash", &QueueDrainStallContinuationRecorded::document_hash),
      json::required("file", &QueueDrainStallContinuationRecorded::file),
      json::required("cycle_id", &QueueDrainStallContinuationRecorded::cycle_id),
      json::required("stall_epoch", &QueueDrainStallContinuationRecorded::stall_epoch),
      json::required("recorded_secs", &QueueDrainStallContinuationRecorded::recorded_secs));
}

struct QueueDrainStallContinuationCleared {
  static constexpr std::string_view kTag = "queue_drain_stall_continuation_cleared";
  static constexpr StateDomain kDomain = StateDomain::kQueue;
  std::string document_hash;
  std::string file;
  uint64_t stall_epoch = 0;
  uint64_t cleared_secs = 0;
  std::optional<std::string> reason;
  friend bool operator==(const QueueDrainStallContinuationCleared&,
                         const QueueDrainStallContinuationCleared&) = default;
};

constexpr auto json_record(std::type_identity<QueueDrainStallContinuationCleared>) {
  return json::record<QueueDrainStallContinuationCleared>(
      "struct variant StateFact::QueueDrainStallContinuationCleared",
      json::required("document_hash", &QueueDrainStallContinuationCleared::document_hash),
      json::required("file", &QueueDrainStallContinuationCleared::file),
      json::required("stall_epoch", &QueueDrainStallContinuationCleared::stall_epoch),
      json::required("cleared_secs", &QueueDrainStallContinuationCleared::cleared_secs),
      json::optional("reason", &QueueDrainStallContinuationCleared::reason));
}

}  // namespace tavrin::supervisor
