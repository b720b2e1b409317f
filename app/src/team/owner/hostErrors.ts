// The text of a failed host command: the host rejects with its French message as plain text.

export function hostErrorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
