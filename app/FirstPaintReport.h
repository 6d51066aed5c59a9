// For the benchmarks only. Each report is wanted when an environment variable names a file
// at start-up; the moment it is due, the process writes
//   "time=<seconds since 1970, UTC> peak=<bytes> private=<bytes> working=<bytes>"
// (the peak working set, the private bytes and the working set at that moment) into that
// file and ends. Without the variables nothing of this runs.
//
//   variable                          | due
//   ----------------------------------+-----------------------------------------------------
//   MICROCLIENT_FIRST_PAINT_REPORT    | the login window painted for the first time (its
//                                     | first layered-window update done)
//   MICROCLIENT_PAGE_REPORT           | the login page complete: the watched browser's
//                                     | DocumentComplete for its top-level page
//   MICROCLIENT_PAGE_MEMORY_REPORT    | MICROCLIENT_PAGE_MEMORY_DELAY_MS milliseconds (10000
//                                     | when not given) after the game page is complete
// A completed "about:blank" is not a page for these reports.
#pragma once

#include <exdisp.h>

// Reads the variables; called once by the entry, before any window exists.
void ArmFirstPaintReport();

// True while a first-paint report is wanted.
bool IsFirstPaintReportArmed();

// Writes the first-paint report and ends the process.
void ReportFirstPaintAndExit();

enum class PageReport { kLoginPage, kGamePage };

// True while that report is wanted.
bool IsPageReportArmed(PageReport report);

// Watches `browser`'s pages for that report, when it is wanted and no browser is watched for
// it yet; otherwise does nothing.
void WatchPageForReport(PageReport report, IWebBrowser2* browser);
