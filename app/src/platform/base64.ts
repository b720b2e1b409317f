// Text files handed off as base64 (CSV exports, backups, packages) are UTF-8 encoded first.

/** Base64 of the text's UTF-8 bytes, built in slices so that large files stay within call limits. */
export function utf8Base64(text: string): string {
  const bytes = new TextEncoder().encode(text);
  const slice = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += slice) {
    binary += String.fromCharCode(...bytes.subarray(i, i + slice));
  }
  return btoa(binary);
}
