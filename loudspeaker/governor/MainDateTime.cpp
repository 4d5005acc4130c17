/*
 * Sets the system clock with the date command, in UTC, and then the hardware clock through
 * /dev/rtc0, and reads the hardware clock back. The clock's ioctls go through the mutex shared
 * with the other locked ioctls.
 */
#include "governor/Main.h"

#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <fcntl.h>
#include <linux/rtc.h>
#include <unistd.h>

// The result is that of the date command alone; a hardware clock that does not open or refuses the
// time is only printed.
int MAIN_SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    char command[MAIN_SYSTEM_CALL_BYTES];
    std::snprintf(command, sizeof command, "date -u -s %4.4d.%2.2d.%2.2d-%2.2d:%2.2d:%2.2d", year, month, day, hour,
                  minute, second);
    int result = MAIN_DoSystemCall(command);
    int rtc = PLAT_Open("/dev/rtc0", O_RDWR);
    if (rtc < 0) {
        std::printf(" MAIN_SaveRTC: rtc did not open\n");
        return result;
    }
    struct rtc_time time = {};
    // rtc_time counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    if (MAIN_IoctlLocked(rtc, RTC_SET_TIME, &time) < 0)
        std::printf(" MAIN_SaveRTC: rtc ioctl RTC_SET_TIME error\n");
    PLAT_Close(rtc);
    return result;
}

int MAIN_ReadRTC(int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    int rtc = PLAT_Open("/dev/rtc0", O_RDONLY);
    if (rtc < 0)
        return 0;
    struct rtc_time time = {};
    int result = MAIN_IoctlLocked(rtc, RTC_RD_TIME, &time);
    PLAT_Close(rtc);
    // The outputs are written only after a successful read, so on 0 the caller's values are
    // unchanged.
    if (result < 0)
        return 0;
    *year = time.tm_year + 1900;
    *month = time.tm_mon + 1;
    *day = time.tm_mday;
    *hour = time.tm_hour;
    *minute = time.tm_min;
    *second = time.tm_sec;
    return 1;
}
