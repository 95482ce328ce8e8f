#pragma once
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// What a command returned and wrote, with stdout and stderr going to files as a shell
// redirect would send them.
struct CapturedRun {
    int code = -1;
    QByteArray out;
    QByteArray err;

    static CapturedRun of(const std::function<int()>& command)
    {
        QTemporaryFile out, err;
        EXPECT_TRUE(out.open() && err.open());
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = dup(1), savedErr = dup(2);
        dup2(out.handle(), 1);
        dup2(err.handle(), 2);
        CapturedRun r;
        r.code = command();
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        out.seek(0);
        err.seek(0);
        r.out = out.readAll();
        r.err = err.readAll();
        return r;
    }
};
