import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

// axe-core's own build, evaluated in the page (the page's content policy would refuse a script tag).
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

interface AxeRun {
  violations: {
    nodes: { target: unknown[]; html: string; any: { message: string }[] }[];
  }[];
}

/** The text of the window axe-core finds below 4.5:1 (3:1 for large text), one line per element. */
export async function textContrastFaults(page: Page): Promise<string[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const run = await page.evaluate(() => {
    const axe = (window as unknown as { axe: { run(context: Document, options: object): Promise<AxeRun> } })
      .axe;
    return axe.run(document, {
      runOnly: { type: 'rule', values: ['color-contrast'] },
      resultTypes: ['violations'],
    });
  });
  return run.violations.flatMap((violation) =>
    violation.nodes.map(
      (node) => `${node.target.join(' ')} ${node.html.slice(0, 90)}: ${node.any[0]?.message ?? ''}`,
    ),
  );
}

/**
 * Input borders and icons under 3:1 against what lies behind them, which axe-core does not judge. Icons
 * are drawn into a canvas as the page paints them (their filter included) and judged by the median of
 * their opaque pixels; a field passes by its border or, without one, by its own fill. Disabled controls
 * are exempt, and while a dialog is open only the dialog counts.
 */
export function nonTextContrastFaults(page: Page): Promise<string[]> {
  return page.evaluate(async () => {
    type Rgba = [number, number, number, number];
    const probe = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
    if (!probe) throw new Error('no 2D canvas');

    // Any CSS colour (rgb(), color-mix() results, color()) as the canvas paints it.
    function rgba(css: string): Rgba {
      probe!.clearRect(0, 0, 1, 1);
      probe!.fillStyle = css;
      probe!.fillRect(0, 0, 1, 1);
      const [r = 0, g = 0, b = 0, a = 0] = probe!.getImageData(0, 0, 1, 1).data;
      return [r, g, b, a / 255];
    }
    function over(top: Rgba, below: Rgba): Rgba {
      const a = top[3];
      return [
        top[0] * a + below[0] * (1 - a),
        top[1] * a + below[1] * (1 - a),
        top[2] * a + below[2] * (1 - a),
        1,
      ];
    }
    function luminance([r, g, b]: Rgba): number {
      const channel = (c: number) => {
        const s = c / 255;
        return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      };
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    }
    function ratio(a: Rgba, b: Rgba): number {
      const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
      return (light + 0.05) / (dark + 0.05);
    }
    function hex([r, g, b]: Rgba): string {
      return `#${[r, g, b].map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
    }
    // The colour behind an element: its ancestors' backgrounds stacked over the white of the canvas.
    function behind(element: Element): Rgba {
      const layers: Rgba[] = [];
      for (let node = element.parentElement; node; node = node.parentElement) {
        const layer = rgba(getComputedStyle(node).backgroundColor);
        layers.push(layer);
        if (layer[3] >= 1) break;
      }
      return layers.reduceRight<Rgba>((below, layer) => over(layer, below), [255, 255, 255, 1]);
    }
    function named(element: Element): string {
      const owner = element.closest('[data-testid]');
      const id = owner?.getAttribute('data-testid') ?? '';
      const classes = Array.from(element.classList).join('.');
      const text = (element.closest('button, label, a')?.textContent ?? '').trim().slice(0, 30);
      return `${element.tagName.toLowerCase()}${classes ? `.${classes}` : ''} in [${id}]${text ? ` «${text}»` : ''}`;
    }
    function shown(element: Element): boolean {
      const box = element.getBoundingClientRect();
      return (
        box.width > 0 &&
        box.height > 0 &&
        element.checkVisibility({ opacityProperty: true, visibilityProperty: true }) &&
        !element.closest(':disabled, [aria-disabled="true"]')
      );
    }
    async function picture(element: Element): Promise<HTMLImageElement> {
      if (element instanceof HTMLImageElement) {
        await element.decode().catch(() => undefined);
        return element;
      }
      // An inline drawing is redrawn from a copy whose paints are the computed ones (currentColor resolved).
      const copy = element.cloneNode(true) as SVGSVGElement;
      const originals = [element, ...Array.from(element.querySelectorAll('*'))];
      [copy, ...Array.from(copy.querySelectorAll('*'))].forEach((node, index) => {
        const style = getComputedStyle(originals[index]!);
        node.setAttribute('fill', style.fill);
        node.setAttribute('stroke', style.stroke);
        node.setAttribute('stroke-width', style.strokeWidth);
      });
      const box = element.getBoundingClientRect();
      copy.setAttribute('width', String(box.width));
      copy.setAttribute('height', String(box.height));
      const image = new Image();
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(copy))}`;
      await image.decode();
      return image;
    }
    async function iconRatio(element: Element, background: Rgba): Promise<number | null> {
      const box = element.getBoundingClientRect();
      const width = Math.ceil(box.width * 2);
      const height = Math.ceil(box.height * 2);
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d', { willReadFrequently: true });
      if (!context) throw new Error('no 2D canvas');
      context.filter = getComputedStyle(element).filter;
      context.drawImage(await picture(element), 0, 0, width, height);
      const data = context.getImageData(0, 0, width, height).data;
      const ratios: number[] = [];
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3]! >= 250) ratios.push(ratio([data[i]!, data[i + 1]!, data[i + 2]!, 1], background));
      }
      if (ratios.length === 0) return null;
      ratios.sort((a, b) => a - b);
      return ratios[Math.floor(ratios.length / 2)]!;
    }

    const dialogs = document.querySelectorAll('[aria-modal="true"]');
    const scope: ParentNode = dialogs[dialogs.length - 1] ?? document;
    const faults: string[] = [];

    const fields = Array.from(
      scope.querySelectorAll(
        'input:not([type="checkbox"]):not([type="radio"]):not([type="range"]):not([type="file"]):not([type="hidden"]):not([type="color"]), select, textarea',
      ),
    );
    // A field drawn without a border of its own (a date input with its calendar button) takes the
    // boundary of the box around it, when that box is no taller than the field.
    function boundary(field: Element): Element {
      const style = getComputedStyle(field);
      const bordered = ['top', 'right', 'bottom', 'left'].some(
        (side) => parseFloat(style.getPropertyValue(`border-${side}-width`)) > 0,
      );
      const box = field.parentElement;
      if (bordered || !box || rgba(style.backgroundColor)[3] > 0) return field;
      return box.getBoundingClientRect().height <= field.getBoundingClientRect().height + 6
        ? boundary(box)
        : field;
    }
    for (const field of fields) {
      if (!shown(field)) continue;
      const drawn = boundary(field);
      const style = getComputedStyle(drawn);
      const outside = behind(drawn);
      const fill = over(rgba(style.backgroundColor), outside);
      const borders = ['top', 'right', 'bottom', 'left']
        .filter(
          (side) =>
            parseFloat(style.getPropertyValue(`border-${side}-width`)) > 0 &&
            !['none', 'hidden'].includes(style.getPropertyValue(`border-${side}-style`)),
        )
        .map((side) => over(rgba(style.getPropertyValue(`border-${side}-color`)), outside));
      const best = Math.max(ratio(fill, outside), ...borders.map((border) => ratio(border, outside)));
      if (best < 3) {
        const shownBorder = borders[0] ? hex(borders[0]) : 'aucune';
        faults.push(
          `bordure ${named(field)}: ${best.toFixed(2)} (bordure ${shownBorder}, fond ${hex(fill)} sur ${hex(outside)})`,
        );
      }
    }

    const icons = Array.from(scope.querySelectorAll('img.korvel-icone, svg')).filter(
      (icon) => !icon.parentElement?.closest('svg'),
    );
    for (const icon of icons) {
      if (!shown(icon)) continue;
      const background = behind(icon);
      const measured = await iconRatio(icon, background);
      if (measured !== null && measured < 3) {
        faults.push(`icône ${named(icon)}: ${measured.toFixed(2)} sur ${hex(background)}`);
      }
    }
    return faults;
  });
}

/** Every contrast fault of the window as it is now, text and non-text. */
export async function contrastFaults(page: Page): Promise<string[]> {
  return [...(await textContrastFaults(page)), ...(await nonTextContrastFaults(page))];
}
