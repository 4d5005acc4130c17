#pragma once

#include "devices/dante/wire/MandolinHandlers.h"

#include <string>
#include <vector>

namespace zok::testing {

// Fills every slot of a table with a callback that writes one line per call,
// with the table's last node at the time of the call.
struct DispatchRecorder {
    MandolinHandlers* table = nullptr;
    std::vector<std::string> lines;
    int requestResult = 0;

    void note(const std::string& line)
    {
        lines.push_back(line + " node=" + std::to_string(table->MandolinHandlers_lastNode()));
    }

    static DispatchRecorder* of(void* user) { return static_cast<DispatchRecorder*>(user); }

    void attachAll(MandolinHandlers& handlers)
    {
        table = &handlers;
        handlers.MandolinHandlers_setParameterValues(
            [](const MandolinMsg*, uint32_t group, const uint32_t* ids, const uint32_t* values, uint32_t count,
               void* user) {
                std::string line = "parameters group=" + std::to_string(group);
                for (uint32_t i = 0; i < count; ++i)
                    line += " " + std::to_string(ids[i]) + ":" + std::to_string(values[i]);
                of(user)->note(line);
            },
            this);
        handlers.MandolinHandlers_setStringValues(
            [](const MandolinMsg*, uint32_t group, const uint32_t* ids, const char* const* texts, const uint32_t*,
               uint32_t count, void* user) {
                std::string line = "strings group=" + std::to_string(group);
                for (uint32_t i = 0; i < count; ++i)
                    line += " " + std::to_string(ids[i]) + ":" + texts[i];
                of(user)->note(line);
            },
            this);
        handlers.MandolinHandlers_setFileOpenResult(
            [](const MandolinMsg*, bool opened, uint32_t word1, void* user) {
                of(user)->note("file-open-result " + std::to_string(opened) + " " + std::to_string(word1));
            },
            this);
        handlers.MandolinHandlers_setProcessFilesReply(
            [](const MandolinMsg*, uint32_t state, uint32_t percent, void* user) {
                of(user)->note("process-files " + std::to_string(state) + " " + std::to_string(percent));
            },
            this);
        handlers.MandolinHandlers_setFileInfoReply(
            [](const MandolinMsg*, int32_t state, int32_t crc, int32_t length, void* user) {
                of(user)->note("file-info state=" + std::to_string(state) + " crc=" + std::to_string(crc)
                               + " length=" + std::to_string(length));
            },
            this);
        handlers.MandolinHandlers_setAnyRequest(
            [](const MandolinMsg* m, void* user) {
                of(user)->note("any-request " + std::to_string(m->id));
                return of(user)->requestResult;
            },
            this);
        handlers.MandolinHandlers_setAnyReply(
            [](const MandolinMsg* m, void* user) { of(user)->note("any-reply " + std::to_string(m->id)); }, this);
        handlers.MandolinHandlers_setSoftwareInfoReply(
            [](const MandolinMsg*, const int32_t* first, const uint32_t* second, uint32_t count, void* user) {
                std::string line = "software-info";
                for (uint32_t i = 0; i < count; ++i)
                    line += " " + std::to_string(first[i]) + ":" + std::to_string(second[i]);
                of(user)->note(line);
            },
            this);
        handlers.MandolinHandlers_setHardwareInfoReply(
            [](const MandolinMsg*, uint32_t a, uint32_t b, uint32_t c, uint32_t w1, uint32_t w2, uint32_t w3,
               void* user) {
                of(user)->note("hardware-info " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c)
                               + " " + std::to_string(w1) + " " + std::to_string(w2) + " " + std::to_string(w3));
            },
            this);
        handlers.MandolinHandlers_setFileDataReply(
            [](const MandolinMsg*, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3, const uint32_t* data,
               void* user) {
                of(user)->note("file-data " + std::to_string(w0) + " " + std::to_string(w1) + " " + std::to_string(w2)
                               + " " + std::to_string(w3) + (data ? " data=" + std::to_string(data[0]) : " no-data"));
            },
            this);
        handlers.MandolinHandlers_setDiagnosticReply(
            [](const MandolinMsg*, const uint32_t* words, uint32_t count, void* user) {
                of(user)->note("diagnostic " + std::to_string(words[0]) + " count=" + std::to_string(count));
            },
            this);
        handlers.MandolinHandlers_setTiltRequest(
            [](const MandolinMsg*, float x, float y, void* user) {
                of(user)->note("tilt " + std::to_string(int(x * 10)) + " " + std::to_string(int(y * 10)));
            },
            this);
        handlers.MandolinHandlers_setMicSweepReply(
            [](const MandolinMsg*, uint32_t code, uint32_t percent, const uint8_t* results, void* user) {
                of(user)->note("mic-sweep " + std::to_string(code) + " " + std::to_string(percent)
                               + (results ? " results=" + std::to_string(results[0]) + "," + std::to_string(results[87])
                                          : " no-results"));
            },
            this);
        handlers.MandolinHandlers_setSystemEventReply(
            [](const MandolinMsg*, uint32_t word0, void* user) {
                of(user)->note("system-event " + std::to_string(word0));
            },
            this);
        handlers.MandolinHandlers_setTestRequest([](const MandolinMsg*, void* user) { of(user)->note("test"); },
                                                 this);
        handlers.MandolinHandlers_setApiStateReply(
            [](const MandolinMsg*, bool on, void* user) { of(user)->note("api-state " + std::to_string(on)); },
            this);
    }
};

} // namespace zok::testing
