#pragma once
// The platform throws its exceptions by pointer; these catch, read and delete them.
#include <gtest/gtest.h>

#include "platform/base/Exception.h"

// The message of the exception of type E that the call throws; "<no exception>" when it throws none.
template <class E, class F>
CString ErrorOf(F call)
{
    try {
        call();
    } catch (E* e) {
        char text[1024] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        return text;
    }
    return "<no exception>";
}

#define EXPECT_DB_ERROR(statement) EXPECT_NE(ErrorOf<CDBException>([&] { statement; }), "<no exception>")
#define EXPECT_DAO_ERROR(statement) EXPECT_NE(ErrorOf<CDaoException>([&] { statement; }), "<no exception>")
