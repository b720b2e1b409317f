// The text of a stored value as lists and searches see it: numbers in their plain decimal form, flags as
// "true" or "false", a missing value as the empty text.

export { valueText } from '../../catalogue';
