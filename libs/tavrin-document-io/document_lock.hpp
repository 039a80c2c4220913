#pragma once
// The exclusive lock every tavrin process takes on a document before it
// reads it to change it, and holds until the new text is written, so that
// two commands changing one document never lose each other's change.
//
// The lock is an flock on `<root>/.tavrin/locks/<document hash>.lock` (the
// folder is created as needed; lock files are never removed, since removing
// one would let two processes lock two different files). A document outside
// any project locks its own folder instead, which leaves nothing behind.
// The system drops the lock when the process ends, however it ends.

#include <filesystem>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

class DocumentLock {
 public:
  DocumentLock() = default;
  explicit DocumentLock(int fd) : fd_(fd) {}
  DocumentLock(DocumentLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DocumentLock& operator=(DocumentLock&& other) noexcept;
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;
  ~DocumentLock();

  // False for the lock of a document that does not exist (nothing to guard).
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Waits for and takes the document's lock. A document that does not exist
// gives a lock that holds nothing, so that the command's own read reports
// the missing file. Links lead to one lock: the key is the document's
// canonical path.
Result<DocumentLock> lock_document(const std::filesystem::path& document);

// The path a lock is keyed by: the end of the file's chain of links, with
// the part of it that exists resolved. For an existing file it is the
// canonical path lock_document uses.
Result<std::filesystem::path> lock_key_path(const std::filesystem::path& file);

// As lock_document, for a file that may not exist yet (a done archive
// about to be created): the lock is taken either way, so that two processes
// creating the file wait for each other.
Result<DocumentLock> lock_possibly_new_document(const std::filesystem::path& file);

}  // namespace tavrin::document
