#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The error types of the program. Each carries the text that the default error
// handler shows: the engine's, the media system's or the operating system's own.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// Errors of the database engine, the alias registry and the datasets.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Errors of the media player's device ("No MCI device open", open failures).
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// A variant that cannot be converted, e.g. a null field read as an integer.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// Text that is not a number or date where one is needed.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened: the message names the full path and the system's reason.
class EFOpenError : public Exception {
public:
    EFOpenError(const QString& path, const QString& reason);
};

// A course file that the one rule for course files refuses (core/CourseFile.h): the
// message names the full path and the reason, the parts stay readable for callers that
// report files in a format of their own.
class ECourseFileError : public EFOpenError {
public:
    enum class Fault { Unreadable, NotRegular, TooLarge };
    ECourseFileError(const QString& path, Fault fault, const QString& reason);
    const QString& Path() const noexcept { return path_; }
    Fault Why() const noexcept { return fault_; }
    const QString& Reason() const noexcept { return reason_; }

private:
    QString path_;
    Fault fault_;
    QString reason_;
};

// Thrown by the immediate end to unwind the handler that called it; the handler guard
// swallows it silently. Not an Exception: nothing ever reports it.
class EImmediateEnd final : public std::exception {
public:
    const char* what() const noexcept override { return "immediate end"; }
};
