// QR codes drawn by the application itself (byte mode, level L, versions 1 to 8, mask pattern 0).

export { QR_DEFAULT_SIZE_PX, qrCode, qrCodeDataUrl, qrSvg } from './svg';
export type { QrCode } from './svg';
