import { describe, expect, it } from 'vitest';
import { pageCount, pageRows, sheetSize, sheetSubtitle } from './pages';
import { fitZoom, settleZoom, stepZoom, zoomPercent } from './zoom';

describe('page split', () => {
  it.each([
    [35, 'portrait', 3, [16, 16, 3]],
    [35, 'landscape', 4, [10, 10, 10, 5]],
    [0, 'portrait', 1, [0]],
    [16, 'portrait', 1, [16]],
    [17, 'portrait', 2, [16, 1]],
  ] as const)('%i rows in %s: %i pages', (rows, orientation, pages, sizes) => {
    expect(pageCount(rows, orientation)).toBe(pages);
    const counts = Array.from({ length: pages }, (_, page) => {
      const { debut, fin } = pageRows(page, rows, orientation);
      return fin - debut;
    });
    expect(counts).toEqual(sizes);
  });

  it('sheets and subtitles', () => {
    expect(sheetSize('portrait')).toEqual({ largeur: 794, hauteur: 1123 });
    expect(sheetSize('landscape')).toEqual({ largeur: 1123, hauteur: 794 });
    expect(sheetSubtitle('landscape', 9)).toBe('Format Paysage (A4 horizontal) (297 × 210 mm) · 9 colonnes');
    expect(sheetSubtitle('portrait', 0)).toBe('Format Portrait (A4 vertical) (210 × 297 mm)');
  });
});

describe('zoom', () => {
  it('seven steps down from 100 % reach 20 % and stay there', () => {
    const seen: number[] = [];
    let zoom = 1;
    for (let press = 0; press < 9; press += 1) {
      zoom = stepZoom(zoom, -1);
      seen.push(zoom);
    }
    expect(seen).toEqual([0.88, 0.76, 0.64, 0.52, 0.4, 0.28, 0.2, 0.2, 0.2]);
    expect(zoomPercent(0.28)).toBe('28 %');
  });

  it('steps up stop at 200 %', () => {
    expect(stepZoom(1.96, 1)).toBe(2);
    expect(stepZoom(2, 1)).toBe(2);
  });

  it.each([
    ['a wide stage never enlarges', 'width', 2000, 900, 1, 1],
    ['a phone fits the width', 'width', 360, 640, 1123, 0.3028],
    ['tiny stages keep 240 px', 'width', 100, 100, 1123, 0.2137],
    ['page fit takes the height', 'page', 1180, 600, 1123, 0.5165],
    ['page fit of a tall content', 'page', 1180, 800, 3000, 0.26],
  ] as const)('%s', (_case, mode, stageWidth, stageHeight, contentHeight, expected) => {
    const sheetWidth = mode === 'width' && contentHeight === 1123 ? 1123 : 794;
    expect(fitZoom(mode, { stageWidth, stageHeight, sheetWidth, contentHeight })).toBeCloseTo(expected, 4);
  });

  it('fits move the zoom only beyond 0.004', () => {
    expect(settleZoom(0.5, 0.503)).toBe(0.5);
    expect(settleZoom(0.5, 0.506)).toBe(0.506);
  });
});
