// The two browser files of pdfmake that the PDF engine loads on first use. Only what the engine calls is
// declared; the document definition itself is typed where it is built.

declare module 'pdfmake/build/pdfmake.js' {
  interface PdfMakeOutput {
    getBase64(): Promise<string>;
  }
  interface PdfMake {
    createPdf(definition: object): PdfMakeOutput;
    addVirtualFileSystem(files: Record<string, string>): void;
    setFonts(fonts: Record<string, Record<string, string>>): void;
  }
  const pdfMake: PdfMake;
  export default pdfMake;
}

declare module 'pdfmake/build/vfs_fonts.js' {
  const files: Record<string, string>;
  export default files;
}
