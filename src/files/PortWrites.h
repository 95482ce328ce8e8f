#pragma once
#include "PortRecord.h"

#include <QString>
#include <array>
#include <optional>

// What loading a file does to the port records: the fields its lines set, and the defaults
// it gives a voltage or power factor still at 0. Kept apart from the records so that an
// unchanged file shown again can do the same to records edited since, without reading it.
class PortWrites {
public:
    using PortTable = std::array<PortRecord, 31>;

    void setName(int port, const QString& name) { at(port).name = name; }
    void setSN(int port, int32_t sn) { at(port).sn = sn; }
    void setVolt(int port, int32_t volt) { at(port).volt.set(volt); }
    void setPF(int port, float pf) { at(port).pf.set(pf); }
    void setInUse(int port, int32_t inUse) { at(port).inUse = inUse; }
    // A voltage still 0 becomes 230, a power factor still 0 becomes 1.
    void defaultVolt(int port) { at(port).volt.fallBack(230); }
    void defaultPF(int port) { at(port).pf.fallBack(1.0f); }

    void clear() { ports = {}; }
    void applyTo(PortTable& records) const;

private:
    // A field set to a value, or given a default when it is 0 at that point.
    template <typename T>
    struct Field {
        std::optional<T> value;
        std::optional<T> fallback; // only while no value is set
        void set(T v) { value = v; fallback.reset(); }
        void fallBack(T d)
        {
            if (!value)
                fallback = d;
            else if (*value == 0)
                value = d;
        }
        void applyTo(T& field) const
        {
            if (value)
                field = *value;
            else if (fallback && field == 0)
                field = *fallback;
        }
    };
    struct Port {
        std::optional<QString> name;
        std::optional<int32_t> sn;
        Field<int32_t> volt;
        Field<float> pf;
        std::optional<int32_t> inUse;
    };
    Port& at(int port) { return ports[size_t(port)]; }

    std::array<Port, 31> ports{};
};
