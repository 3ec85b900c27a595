#pragma once

#include "platform/HostInfo.h"

namespace corvellan {

class LinuxHostInfo : public HostInfo
{
public:
    QString computerName() const override;
};

} // namespace corvellan
