#include "app/debug_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/log_filter.hpp"
#include "app/project_walk.hpp"
#include "app/utc_time.hpp"
#include "tavrin-base/fatal.hpp"
#include "tavrin-base/trace.hpp"
#include "tavrin-base/utf8.hpp"

namespace tavrin::app {
namespace {

constexpr size_t kQueueCapacity = 128000;

// Appends lines to the current UTC day's file from one background thread.
class DailyFileWriter {
 public:
  explicit DailyFileWriter(std::filesystem::path folder) : folder_(std::move(folder)) {
    thread_ = std::thread([this] { run(); });
  }

  // Drops the line when the queue is full rather than wait for the disk.
  void push(std::string line) {
    {
      std::lock_guard lock(mutex_);
      if (queue_.size() >= kQueueCapacity) return;
      queue_.push_back(std::move(line));
    }
    wake_.notify_one();
  }

  // Writes what is queued and stops the thread.
  void shut_down() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    set_current_thread_name("debug-log-writer");
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      std::deque<std::string> batch;
      batch.swap(queue_);
      bool stop = stopping_;
      lock.unlock();
      for (const auto& line : batch) write_line(line);
      lock.lock();
      if (stop && queue_.empty()) break;
    }
    if (fd_ >= 0) ::close(fd_);
  }

  void write_line(const std::string& line) {
    std::string day = utc_date(std::chrono::system_clock::now());
    if (day != day_ || fd_ < 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = ::open((folder_ / ("debug.log." + day)).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      day_ = day;
    }
    if (fd_ < 0) return;
    std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  std::filesystem::path folder_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  std::thread thread_;
  std::string day_;
  int fd_ = -1;
};

class DebugLogSink final : public trace::Sink {
 public:
  DebugLogSink(LogFilter filter, DailyFileWriter* writer) : filter_(std::move(filter)), writer_(writer) {}

  bool enabled(trace::Level level, std::string_view target) const override { return filter_.enabled(level, target); }

  void record(trace::Level level, std::string_view target, std::string_view message) override {
    std::string level_text(trace::level_name(level));
    if (level_text.size() < 5) level_text.insert(0, 5 - level_text.size(), ' ');
    std::string line = utc_timestamp_micros(std::chrono::system_clock::now());
    line += ' ';
    line += level_text;
    line += ' ';
    line += target;
    line += ": ";
    line += message;
    writer_->push(std::move(line));
  }

 private:
  LogFilter filter_;
  DailyFileWriter* writer_;
};

DailyFileWriter* g_writer = nullptr;

void flush_at_exit() {
  if (g_writer != nullptr) g_writer->shut_down();
}

}  // namespace

void setup_debug_log() {
  const char* raw = std::getenv("TAVRIN_LOG");
  if (raw == nullptr || !is_valid_utf8(raw)) return;
  std::string value = raw;

  auto project = find_folder_upward_from_cwd(std::filesystem::path(".tavrin") / "logs");
  if (!project) {
    std::fputs("[tracing] TAVRIN_LOG set but no .tavrin/logs/ found \xE2\x80\x94 logging disabled\n", stderr);
    return;
  }

  // Both live until the process ends; the writer drains at normal exit.
  g_writer = new DailyFileWriter(*project / ".tavrin" / "logs");
  std::atexit(&flush_at_exit);
  auto filter = LogFilter::parse(value);
  trace::install_sink(new DebugLogSink(filter ? std::move(*filter) : LogFilter::fallback(), g_writer));
  trace::event(trace::Level::kDebug, "tavrin", "tavrin tracing initialized (filter: " + value + ")");
}

}  // namespace tavrin::app
