/*
 * The id sits in a function static, so repeated or concurrent calls register once.
 */
#include "devices/processor/services/AudioChannelInfo.h"

namespace zok {

int registerAudioChannelInfoMetaType()
{
    static const int id = qRegisterMetaType<AudioChannelInfo>("AudioChannelInfo");
    return id;
}

} // namespace zok
