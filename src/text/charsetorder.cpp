/*
 * Picks a charset by asking each rule in turn until one gives a name.
 */
#include "charsetorder.h"

#include "text/headerparameters.h"

namespace CharsetOrder {

QByteArray charsetOf(const QByteArray &body, const QByteArray &contentTypeHeader,
                     const Rules &rules) {
    // Lower-cased first, as HeaderParameters::value needs, so that "Charset=" is found too.
    QByteArray charset =
        rules.named(HeaderParameters::value(contentTypeHeader.toLower(), "charset"));
    if (charset.isEmpty())
        charset = rules.marked(body);
    if (charset.isEmpty())
        charset = rules.declared(body);
    return charset.isEmpty() ? rules.undeclared(body) : charset;
}

} // namespace CharsetOrder
