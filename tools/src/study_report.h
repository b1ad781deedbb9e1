#pragma once
// study report, added beside study merge as a subcommand of study.

#include "command_line.h"

void AddStudyReportCommand(CommandLine& commands, CLI::App& study);
