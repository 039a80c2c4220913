#include "dispatch/handler_state_db.hpp"

#include <cstdio>

#include "dispatch/dispatch_rows.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-sqlite/archive_index.hpp"

namespace tavrin::commands::handlers {
namespace {

void print_exactly(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

Status archive_index_command(const std::string& file, bool rebuild) {
  print_exactly(TAVRIN_TRY(sqlite::archive_index_command(file, rebuild)));
  return {};
}

Status run_archive_search(const ArchiveSearch& args) {
  sqlite::ArchiveSearchOptions options;
  options.file = args.file;
  options.query = args.query;
  options.backlog_id = args.backlog_id;
  options.session = args.session;
  options.limit = args.limit;
  options.json = args.json;
  options.rebuild = args.rebuild;
  auto session_of = [](const std::filesystem::path& path) -> Result<std::optional<std::string>> {
    std::string text = TAVRIN_TRY(document::read_document_file(path));
    return frontmatter::frontmatter_session_id(text);
  };
  print_exactly(TAVRIN_TRY(sqlite::run_archive_search(options, session_of)));
  return {};
}

}  // namespace tavrin::commands::handlers
