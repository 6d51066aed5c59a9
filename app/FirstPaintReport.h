// For the start-up benchmark only: when the environment variable
// MICROCLIENT_FIRST_PAINT_REPORT names a file at start-up, the client writes the moment its
// login window has been painted for the first time (the first layered-window update done)
// and the process's peak working set into that file, and ends. Without the variable nothing
// of this runs.
#pragma once

// Reads the variable; called once by the entry, before any window exists.
void ArmFirstPaintReport();

// True while a report is wanted.
bool IsFirstPaintReportArmed();

// Writes "time=<seconds since 1970, UTC> peak=<bytes> private=<bytes>" and ends the process.
void ReportFirstPaintAndExit();
