// The texts the store hands back. Each operation that returns text owns one buffer, shared by
// every store object in the process; a returned pointer stays valid until the same operation
// runs again. The host calls the store from one thread at a time.
#pragma once

#include <string>

namespace filestore {

struct ResultBuffers {
    std::string listing;
    std::string account;
    std::string appConfig;
    std::string profile;
    std::string modelData;
    std::wstring userFilePath;
    std::wstring modelFilePath;
};

// The process's one set of result buffers.
ResultBuffers& SharedResultBuffers();

}  // namespace filestore
