// Writes norvane-cli's manual page or a shell completion to standard output,
// for the install: norvane-cli-docs man|bash|zsh.
#include "app/cli/cli_docs.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *what = argc == 2 ? argv[1] : "";
    QString text;
    if (std::strcmp(what, "man") == 0)
        text = nv::cli::manPage();
    else if (std::strcmp(what, "bash") == 0)
        text = nv::cli::bashCompletion();
    else if (std::strcmp(what, "zsh") == 0)
        text = nv::cli::zshCompletion();
    else {
        std::fputs("usage: norvane-cli-docs man|bash|zsh\n", stderr);
        return 2;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
