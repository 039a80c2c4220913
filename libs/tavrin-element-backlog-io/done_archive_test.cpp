#include "tavrin-element-backlog-io/done_archive.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>

namespace tavrin::backlog {
namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(LocalDate, IsTheDateInTheLocalTimeZoneNotInUtc) {
  // 2026-12-17 12:00 UTC is already the 18th at UTC+14 and still the 17th
  // at UTC-11; 05:00 UTC is the 16th at UTC-11.
  const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + std::chrono::hours{12};
  const auto early = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + std::chrono::hours{5};
  struct Case {
    const char* zone;
    std::chrono::system_clock::time_point when;
    const char* date;
  } cases[] = {
      {"UTC", noon, "2026-12-17"},
      {"Pacific/Kiritimati", noon, "2026-12-18"},
      {"Pacific/Pago_Pago", noon, "2026-12-17"},
      {"Pacific/Pago_Pago", early, "2026-12-16"},
  };
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(local_date_string(c.when), c.date) << c.zone;
  }
}

}  // namespace
}  // namespace tavrin::backlog
