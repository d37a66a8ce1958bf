#pragma once

#include <rapidjson/document.h>

// What a successful answer of the API server brings, into the session state (UserData, the member record)
// and the tables (DataBase). The answer decides what it carries: every known top-level key that is present
// replaces its part, in one fixed order, and an absent key leaves its part as it was.
//
// An answer is checked whole before anything of it is taken: a known key (or a field inside one) of the
// wrong JSON type makes the answer unreadable, and then nothing of it is merged.
class ApiResponse {
public:
    using Value = rapidjson::Value;

    // The body of an answer (any bytes, not NUL-terminated) as a JSON object; false when it is not one. The
    // document holds a copy of the bytes: its texts stay readable after `data` has gone.
    static bool parse(const char* data, size_t size, rapidjson::Document& document);

    // Whether merge() may read the document: an object whose known keys all have their JSON types.
    static bool isMergeable(const Value& document);
    // Only after isMergeable(). Ends by refreshing the menu's markers for new things while the menu runs.
    static void merge(const Value& document);

    // The gains of a training result, read after the merge. `forced` is the finish-at-once result, which
    // reads them only when the answer says whether it was a jackpot.
    static bool isTrainingResultReadable(const Value& document, bool forced);
    // Only after isTrainingResultReadable(). Gains the answer does not carry stay at -1.
    static void readTrainingResult(const Value& document, bool forced);
};
