#pragma once

#include "command/AdminCommand.h"

// The course check and the commands that build a course, one file each.
AdminCommand CheckCommand();
AdminCommand CourseShowCommand();
AdminCommand SpecialityAddCommand();
AdminCommand GroupAddCommand();
AdminCommand DisciplineAddCommand();
AdminCommand TopicAddCommand();
AdminCommand KindListCommand();
AdminCommand GroupListCommand();
AdminCommand KindAddCommand();
AdminCommand LessonAddCommand();
AdminCommand TestAddCommand();
AdminCommand LessonRemoveCommand();
AdminCommand KeyLoadCommand();
