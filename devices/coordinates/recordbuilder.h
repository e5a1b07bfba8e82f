#pragma once
// One point's record as the device builders make it: the first field that
// does not fit refuses the point; finish() files the record or the refusal.
#include <string>
#include <utility>

#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/walks.h"

namespace kavro::coordinates {

class PointRecordBuilder {
public:
    PointRecordBuilder(DeviceRecords& out, const PreparedPoint& p) : out_(out), p_(p) {}

    // The first reason given stays.
    void refuse(std::string reason) {
        if (reason_.empty()) reason_ = std::move(reason);
    }
    void finish(std::string record) {
        if (reason_.empty()) out_.Points.push_back(std::move(record));
        else out_.Refused.push_back({p_.Number, reason_});
    }

private:
    DeviceRecords& out_;
    const PreparedPoint& p_;
    std::string reason_;
};

}  // namespace kavro::coordinates
