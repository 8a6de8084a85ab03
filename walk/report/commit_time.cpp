// The dates and times of commits as the history reports write them.
#include <chrono>

#include "util/string_format.h"
#include "walk/report/history_reporter.h"

namespace {

struct CCivilTime {
  int year;
  unsigned month, day;
  std::int64_t secondOfDay;
};

// The calendar of the C++ library, not the system's gmtime: the same on
// every system, and for every time a commit may carry, before 1970 too.
CCivilTime CivilTimeOf(std::int64_t time) {
  using namespace std::chrono;
  const sys_seconds instant{seconds{time}};
  const sys_days day = floor<days>(instant);
  const year_month_day date{day};
  return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day()), (instant - day).count()};
}

}  // namespace

std::string FormatCommitDate(std::int64_t time) {
  const CCivilTime civil = CivilTimeOf(time);
  return StringFormat("%04d-%02u-%02u", civil.year, civil.month, civil.day);
}

std::string FormatCommitTime(std::int64_t time) {
  const CCivilTime civil = CivilTimeOf(time);
  return StringFormat("%sT%02d:%02d:%02dZ", FormatCommitDate(time).c_str(),
                      static_cast<int>(civil.secondOfDay / 3600),
                      static_cast<int>(civil.secondOfDay / 60 % 60),
                      static_cast<int>(civil.secondOfDay % 60));
}
