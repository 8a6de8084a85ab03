// Shows a run as one HTML page.
#include "walk/report/html_reporter.h"

#include <utility>

#include "platform/platform.h"
#include "walk/report/file_error.h"
#include "walk/report/html_sections.h"

namespace {

// The rows of the tables of the largest directories and files.
constexpr std::size_t kLargestCount = 25;

}  // namespace

// The tree gets its limit for the largest files here, which is why LargestFilesSection takes no
// count while LargestDirectoriesSection is given one.
CHtmlReporter::CHtmlReporter(CHtmlPageInfo info) : info_(std::move(info)), tree_(kLargestCount) {}

void CHtmlReporter::FileCounted(const std::string& path, const std::string& /*name*/,
                                SourceLanguage language, const CLineStats& stats) {
  tree_.FileCounted(path, language, stats);
}

void CHtmlReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
  // The tree counts the failure as well, so that the summary can say how many entries are missing
  // from its numbers.
  tree_.FileFailed();
}

void CHtmlReporter::RunFinished(const CRunTotals& totals) {
  // This must come before the sections are built, as they read the tree as a finished one.
  tree_.Finish();
  const std::string page = BuildHtmlPage(
      path_, info_,
      {SummarySection(totals, tree_.failedFiles()), LanguagesSection(totals), TreemapSection(tree_),
       LargestDirectoriesSection(tree_, kLargestCount), LargestFilesSection(tree_)});
  platform::WriteStdout(page.data(), page.size());
}
