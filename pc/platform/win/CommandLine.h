#pragma once

#include <QByteArray>
#include <QList>

namespace win {

// The process's whole command line as one 8-bit text, as Windows hands it over:
// the program path first, then the arguments, apart by blanks. Here it is built
// from the arguments the process was started with (commandLineOf).
QByteArray getCommandLineA();

// The arguments joined into one text that the program's own splitter returns
// unchanged: an argument that is empty or holds a blank or a quote is quoted,
// with double quotes unless it holds one, else with single quotes. An argument
// holding both kinds of quote cannot be carried whole; it is double-quoted.
QByteArray commandLineOf(const QList<QByteArray>& arguments);

} // namespace win
